#include "ui/skin/NoBrowserNotice.h"

#include "ui/skin/MessageBox.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace quorvane {

QString noBrowserText()
{
    return QStringLiteral("无法打开浏览器，请检查是否已安装默认浏览器。");
}

void tellNoBrowser(QWidget* owner)
{
    if (!owner) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [] { MessageBox::warning(nullptr, QStringLiteral("Quorvane"), noBrowserText()); });
        return;
    }
    QTimer::singleShot(0, owner, [owner] {
        MessageBox::warning(owner->isVisible() ? owner : nullptr, QStringLiteral("Quorvane"),
                            noBrowserText());
    });
}

} // namespace quorvane
