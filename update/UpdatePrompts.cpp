#include "update/UpdatePrompts.h"

#include "ui/skin/MessageBox.h"
#include "update/UpdateFlow.h"
#include "update/UpdateNoticeBox.h"

#include <QPointer>
#include <QWidget>

namespace quorvane {

void showUpdatePromptsIn(QWidget* promptParent, UpdateFlow& flow)
{
    const QPointer<QWidget> window = promptParent;
    QObject::connect(&flow, &UpdateFlow::updateOffered, &flow,
                     [window](const QString& prompt, UpdateFlow::Answer& answer) {
                         const auto button =
                             MessageBox::show(window, QStringLiteral("Quorvane"), prompt,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Information);
                         answer =
                             button == QMessageBox::Yes ? UpdateFlow::Answer::Yes : UpdateFlow::Answer::No;
                     });
    QObject::connect(&flow, &UpdateFlow::versionAnnounced, &flow, [window](const QString& text) {
        MessageBox::show(window, QStringLiteral("Quorvane"), text, QMessageBox::Ok, QMessageBox::Information);
    });
    QObject::connect(&flow, &UpdateFlow::noticeRaised, &flow, &showUpdateNotice);
}

} // namespace quorvane
