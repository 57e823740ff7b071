#include "tests/ui/dialogs/MessageBoxOnScreen.h"

#include "ui/skin/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace quorvane {

MessageBoxOnScreen catchMessageBox(const std::function<void()>& raise)
{
    MessageBoxOnScreen seen;
    MessageBox::setTestMode(false);
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        seen = {box->windowTitle(), box->width()};
        box->buttons().constFirst()->click();
    });
    watch.start();
    raise();
    watch.stop();
    MessageBox::setTestMode(true);
    return seen;
}

int widthForTitle(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 2 * 3 * metrics.height();
}

} // namespace quorvane
