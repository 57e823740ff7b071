#include "ui/skin/NoBrowserNotice.h"

#include "ui/skin/MessageBox.h"

#include <QTimer>
#include <QWidget>

namespace quorvane {

QString noBrowserText()
{
    return QStringLiteral("无法打开浏览器，请检查是否已安装默认浏览器。");
}

void tellNoBrowser(QWidget* owner)
{
    QTimer::singleShot(0, owner, [owner] {
        MessageBox::warning(owner->isVisible() ? owner : nullptr, QStringLiteral("Quorvane"),
                            noBrowserText());
    });
}

} // namespace quorvane
