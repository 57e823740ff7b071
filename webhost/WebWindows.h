#pragma once

#include "server/Reply.h"
#include "server/SignedInUser.h"

#include <QObject>
#include <QString>

namespace quorvane {

// The windows that show pages, as the client sees them: the main window, the notification pop-up,
// the share and feedback windows. The client asks them for what it needs and hears back through
// the signals; it never holds a window of them, so the windows may live in this process
// (LocalWebWindows) or in the web host, a process of their own (app/WebHostProcess).
//
// Used on the user-interface thread only.
class WebWindows : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebWindows)

public:
    explicit WebWindows(QObject* parent = nullptr) : QObject(parent) {}
    ~WebWindows() override = default;

    // Sign-in has begun: the windows get ready, so that the start page shows soon after.
    virtual void prepare() = 0;
    // The user is signed in, or signed in again: the main window's title bar shows them.
    virtual void setSignedInUser(const SignedInUser& user) = 0;
    // Loads `url` in the main window (none: the page it shows) and brings the window to the front.
    virtual void showMain(const QString& url) = 0;
    // Loads `url` in the main window, shown or not.
    virtual void navigateMain(const QString& url) = 0;
    // Hides the main window to the tray (minimises it where there is no tray).
    virtual void hideMain() = 0;
    // Lets the main window's offline page load its address again (see pageSessionInDoubt).
    virtual void retryOfflinePage() = 0;
    // Shows a notification in the pop-up (notificationStarted follows at once).
    virtual void showNotification(const Reply& notification) = 0;
    virtual void openFeedback(const QString& url) = 0;
    // Closes every window for good; the client ends.
    virtual void quit() = 0;
    // The native id of the main window while it is on screen in another process (the web host),
    // so that the client's own windows can belong to it; 0 otherwise.
    virtual qint64 foreignMainWindowId() const = 0;

signals:
    // The main window's close button: the client ends, or hides it, as the user's setting says.
    void closeRequested();
    // The main window's native id, once it has one and whenever it changes.
    void mainWindowIdChanged(qint64 id);
    // The main window's page has loaded, or failed to.
    void pageLoaded();
    // The application's page `url` may have outlived its session (see MainWindow).
    void pageSessionInDoubt(const QString& url);
    // The pop-up took a notification on, and closed again: polling pauses in between.
    void notificationStarted();
    void notificationEnded();
    // The share window saw a share of that type made; the client reports it to the server.
    void shareCompleted(const QString& shareType);
    // What the main window's menu asks the client for.
    void settingsRequested();
    void changePasswordRequested();
    void aboutRequested();
    void webSiteRequested();
    void feedbackRequested();
    void exitRequested();
    // The windows failed again and again and are not tried any more until showMain() asks.
    void failedForGood();
};

} // namespace quorvane
