#pragma once

#include "server/SignedInUser.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QWebEnginePage;

namespace quorvane {

class BrowserMessageFilter;
class BrowserView;
class DragImage;
class Image;
class ImageButton;
class PageRest;

// The main window: a borderless window that shows the service's web application, shown once the
// user is signed in; the client's tray icon (ui/tray) brings it back when it is hidden. After
// sign-in a close request hides it to the tray; only "退出", the close button with close-on-exit
// set, or exitApplication end the client. On a desktop without a tray the window goes to the task
// bar instead, and its own menu offers "退出" as well.
//
// What it cannot do itself it asks for with a signal: the client opens the other windows.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // Made with its
    // browser only, whose engine then starts; the title bar and its menu come with the
    // sign-in, so that a start page whose address is known early is requested before them.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Sign-in has begun: the rest of the window is made, and unless a page is
    // already loading the engine starts the page's renderer process.
    void beginSignIn();
    // The user is signed in: loads the application's start page, shows the user name and the
    // title-bar buttons, and brings the window to the front. Without a URL the page stays.
    void showSignedIn(const QString& startPageUrl, const SignedInUser& user);
    // Minimises and hides the window; only the tray icon remains. Without a tray it is only
    // minimised, to the task bar: a hidden window could not be brought back.
    void hideToTray();

    // Whether the desktop has a tray now; asked at each use, since a tray may come and go. The
    // system's answer unless the client (or a test) says otherwise.
    void setTrayAvailability(std::function<bool()> trayAvailable);
    bool trayAvailable() const { return m_trayAvailable(); }
    // Closes the window for good, which ends the client.
    void exitApplication();
    // Loads the URL in the browser with a plain GET, replacing the page.
    void navigateTo(const QString& url);
    // Loads the page of the offline page again, if it still shows (see pageSessionInDoubt).
    void retryOfflinePage();
    // While the window is hidden its page is frozen, and after this long (an hour unless set)
    // discarded; shown again it is active, a discarded page loading its last address anew.
    void setHiddenPageDiscardDelay(std::chrono::milliseconds delay);
    // Shows the window in its normal state on top and makes it the active window.
    void bringToFront();

    bool allowClose() const { return m_allowClose; }

signals:
    // The close button: the client ends, or hides the window, as the user's setting says.
    void closeRequested();
    // The window's native id, once the window has one and whenever it changes.
    void windowIdChanged(qint64 id);
    void settingsRequested();
    void changePasswordRequested();
    void feedbackRequested();
    void aboutRequested();
    // The company's site, in the user's browser.
    void webSiteRequested();
    // "退出" of the window's own menu (there only without a tray).
    void exitRequested();
    // A page asks for a new window; nothing has opened yet.
    void newWindowRequested(const QUrl& url);
    // The page has loaded, or failed to.
    void pageLoaded();
    // The page moved to this web address.
    void pageAddressChanged(const QString& url);
    // The application's page `url` may have outlived its session: its server answers again after
    // an outage (the offline page shows and waits for retryOfflinePage), or it refused the page.
    void pageSessionInDoubt(const QString& url);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_titleBar = nullptr;
    DragImage* m_titlePicture = nullptr;
    QLabel* m_labWelcome = nullptr;
    QLabel* m_labUserName = nullptr;
    Image* m_imgCertified = nullptr;
    Image* m_imgSplit = nullptr;
    Image* m_imgEmail = nullptr;
    QLabel* m_labFeedback = nullptr;
    Image* m_titleSeparator = nullptr;
    ImageButton* m_optionButton = nullptr;
    ImageButton* m_minimizeButton = nullptr;
    ImageButton* m_closeButton = nullptr;
    QWidget* m_browserPanel = nullptr;
    BrowserView* m_browser = nullptr;
    BrowserMessageFilter* m_browserFilter = nullptr;
    PageRest* m_pageRest = nullptr;
    QMenu* m_optionMenu = nullptr;
    QAction* m_miSystemSetting = nullptr;
    QAction* m_miChangePassword2 = nullptr;
    QAction* m_miWebSite2 = nullptr;
    QAction* m_miAbout2 = nullptr;
    // Only without a tray, whose menu otherwise holds "退出".
    QAction* m_miSeparator2 = nullptr;
    QAction* m_miExit2 = nullptr;

    void createChrome();
    void createTitleBar();
    void createBrowser();
    void createMenus();
    void publishHandle();

    void placeUserName();
    void fitToScreen();
    void shiftTitleBarItems();
    void layoutBrowser();
    void updateRegion();

    void onOptionClicked();
    void onMinimizeClicked();
    void onCloseClicked();
    void onExit();
    void changePasswordPopup(QAction* item);
    void onClientUrl(const QString& url);
    void onNewWindow(const QString& url, bool& cancel);

    // Who is signed in; none before the sign-in.
    std::optional<SignedInUser> m_user;
    std::function<bool()> m_trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    bool m_loginStarted = false;
    // A page was asked for; the browser's own address changes only once the load has begun.
    bool m_pageRequested = false;
    bool m_allowClose = true;
    bool m_placed = false;
    // How far the title bar's right-hand items stand left of their places in a window that had to
    // be made narrower than its own width to fit its screen.
    int m_titleShift = 0;
    QMetaObject::Connection m_screenArea;
    bool m_handlePublished = false;
    // The title-bar link (envelope or "意见反馈") that the left button went down on.
    QPointer<QWidget> m_pressedLink;
};

} // namespace quorvane
