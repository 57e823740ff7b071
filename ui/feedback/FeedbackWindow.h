#pragma once

#include "ui/web/HandOverLimit.h"

#include <QString>
#include <QWidget>

namespace quorvane {

class BrowserMessageFilter;
class BrowserView;
class DragImage;
class ImageButton;

// The service's feedback page for the signed-in user, in a small skinned window. At most one
// exists; closing it destroys it, so the next opening loads the page anew, while opening it
// again as long as it exists keeps the page where the user left it. Escape closes it.
class FeedbackWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackWindow)

public:
    // Loads the feedback page of the signed-in user (`feedbackUrl`, which carries the session).
    explicit FeedbackWindow(const QString& feedbackUrl, QWidget* owner = nullptr);
    ~FeedbackWindow() override;

    void closeFeedback();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DragImage* m_background = nullptr;
    ImageButton* m_closeButton = nullptr;
    BrowserView* m_browser = nullptr;
    HandOverLimit m_browserHandOvers;

    BrowserMessageFilter* m_browserFilter = nullptr;
};

// The feedback link and the mail icon of the main window: opens the window, owned by `owner`,
// when there is none, and in every case shows it in front.
void showFeedbackWindow(const QString& feedbackUrl, QWidget* owner);

} // namespace quorvane
