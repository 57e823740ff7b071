#include "ui/feedback/FeedbackWindow.h"

#include "platform/Failure.h"
#include "platform/Shell.h"
#include "resources/SkinPictures.h"
#include "resources/SkinResources.h"
#include "ui/skin/DialogLook.h"
#include "ui/skin/DragImage.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/NoBrowserNotice.h"
#include "ui/skin/OpenWindows.h"
#include "ui/skin/SkinBitmap.h"
#include "ui/skin/WindowPlacement.h"
#include "ui/web/BrowserMessageFilter.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/BrowserView.h"
#include "ui/web/NavigateUrl.h"
#include "ui/web/PageOrigin.h"

#include <QCloseEvent>
#include <QShortcut>

namespace quorvane {

FeedbackWindow::FeedbackWindow(const QString& feedbackUrl, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("feedbackWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("意见反馈"));
    setWindowIcon(applicationIcon());
    setFont(tahomaFont(11));
    setFixedSize(453, 280);

    m_background = new DragImage(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setPicture(skinBitmap(QString::fromLatin1(SkinPicture::FeedbackBackground)));
    m_closeButton = new ImageButton(QStringLiteral("CLOSEF"), ImageButton::States::Two, this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->move(414, 20);
    m_closeButton->setAccessibleName(QStringLiteral("关闭"));
    // The keyboard belongs to the feedback page.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_browser = new BrowserView(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setGeometry(24, 64, 409, 193);

    connect(m_closeButton, &ImageButton::clicked, this, &FeedbackWindow::closeFeedback);
    // Escape closes the window even while the page has the keyboard: the engine hands back only
    // the keys that no part of the page took, and a text field takes Escape.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeShortcut"));
    connect(escape, &QShortcut::activated, this, &FeedbackWindow::closeFeedback);
    m_browserFilter = new BrowserMessageFilter(this, m_browser);
    m_browserFilter->setObjectName(QStringLiteral("browserFilter"));
    // A link of the feedback page that opens a window goes to the user's browser (a share page
    // too: the share window belongs to the main window); nothing else opens.
    connect(m_browser->browserPage(), &BrowserPage::newWindow, this,
            [this](const QString& url, QWebEnginePage*&, bool& cancel) {
                cancel = true;
                if (routeNewWindow(QUrl(url)) != NewWindowRoute::Drop && m_browserHandOvers.allow() &&
                    !openInDefaultBrowser(url))
                    tellNoBrowser(this);
            });

    navigateUrl(m_browser, feedbackUrl);
}

FeedbackWindow::~FeedbackWindow() = default;

void FeedbackWindow::closeFeedback()
{
    close();
}

void FeedbackWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    markClosedForGood(this);
    // Destroyed once the close has completed (WA_DeleteOnClose).
}

void showFeedbackWindow(const QString& feedbackUrl, QWidget* owner)
{
    auto* window = findOpenWindow<FeedbackWindow>();
    if (!window) {
        window = new FeedbackWindow(feedbackUrl, owner);
        centreOnScreenOf(window, owner);
    }
    bringToFront(window);
}

} // namespace quorvane
