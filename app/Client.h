#pragma once

#include "app/AutoSignIn.h"
#include "app/RetryDelay.h"
#include "config/ConfigStore.h"
#include "notify/Poller.h"
#include "server/HttpClient.h"
#include "server/Session.h"
#include "server/SignedInUser.h"
#include "ui/login/LoginWindow.h"
#include "webhost/WebWindows.h"

#include <QTimer>
#include <QWindow>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class Client;
class NetworkWatch;
class RequestRunner;
class ResumeWatch;
class TrayIcon;
struct ClientOptions;

// Makes the windows that show pages for a client with these options and this configuration.
using WebWindowsFactory =
    std::function<std::unique_ptr<WebWindows>(const ClientOptions&, const ConfigStore&)>;

// What a run of the client may change; the client keeps the defaults.
struct ClientOptions
{
    // The folder of quorvane.ini; the user's data folder when unset (tests give their own).
    std::optional<QString> configFolder;
    // The time limits of the session's requests.
    HttpLimits limits;
    // The polling thread's settings (the benchmark shortens the interval).
    PollerOptions poller;
    // The windows that show pages; the web host, a program of its own, when empty.
    WebWindowsFactory webWindows;
    // The web host program; the one beside this program when empty.
    QString webHostProgram;
    // How long the web host stays without a window on screen before it ends; ten minutes when
    // empty.
    std::optional<std::chrono::milliseconds> webHostIdleEnd;
    // The benchmark measures polls without the pop-up, which pauses polling while it is up.
    bool showNotifications = true;
    // The waits between automatic sign-in attempts while the server cannot be reached.
    RetryDelay signInRetry;
    // Whether the desktop has a tray (asked at each use); the system's answer when empty.
    std::function<bool()> trayAvailable;
    // How long the main window stays hidden before its frozen page is discarded; the main
    // window's own hour when empty.
    std::optional<std::chrono::milliseconds> hiddenPageDiscardDelay;
    // The polling starts once the start page has loaded after the sign-in, or after this long.
    std::chrono::milliseconds firstPollWait{5000};
    // Called by the client program once the client exists, before the event loop runs: the
    // benchmark drives the windows from there.
    std::function<void(Client&)> created;
};

// Ends the polling thread before it is destroyed: a poller owned this way never outlives its
// owner's session.
struct PollerStop
{
    void operator()(Poller* poller) const;
};
using PollerPointer = std::unique_ptr<Poller, PollerStop>;

// The client: creates and owns the session, the windows and the polling thread, and wires them
// together. Windows ask with signals; nothing reaches another window but through here.
//
// Created before the event loop runs, and start() called before it runs too. The saved sign-in
// request goes out at creation, so that it is answered while the windows and the browser engine
// start; start() reads its answer once the event loop runs, or opens the login window when there
// is no saved login to sign in with. While the server cannot be reached
// the automatic sign-in waits in the tray and tries again, sooner when the network comes back. The
// client ends (the event loop is left) when the user closes the login window, or when the main
// window closes for good.
class Client final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Client)

public:
    explicit Client(ClientOptions options = {});
    ~Client() override;

    // Begins the sign-in; its answer, or the login window, comes once the event loop runs.
    void start();
    // Brings the client to the front: the login window while it is open, else the main window.
    // While the automatic sign-in waits for the network it tries at once and opens the login
    // window. Does nothing before sign-in has begun.
    void showClient();

    Session& session() { return m_session; }
    ConfigStore& config() { return m_config; }
    // The windows that show pages.
    WebWindows& webWindows() const { return *m_web; }
    // The tray icon and its menu, shown once sign-in has begun.
    TrayIcon& trayIcon() const { return *m_tray; }
    // The login window while it is open modally.
    LoginWindow* loginWindow() const { return m_loginWindow; }
    // Whether the desktop has a tray, as the options or the system say.
    bool trayAvailable() const;
    // The polling thread, once the user is signed in.
    Poller* poller() const { return m_poller.get(); }
    bool signInStarted() const { return m_signInStarted; }
    // True while a session the server has refused is being renewed.
    bool renewingSession() const { return m_renewing; }
    // True while the automatic sign-in waits for the server to become reachable.
    bool waitingForNetwork() const { return m_waitingForNetwork; }

private:
    void signIn();
    // Signs in with the saved login off this thread; `read` takes the result here.
    void trySavedLogin(void (Client::*read)(const AutoSignInResult&));
    void startAutomaticSignIn();
    void readAutomaticSignIn(const AutoSignInResult& result);
    void waitForNetwork();
    void stopWaitingForNetwork();
    void retryNow();
    // Opens the login window and runs it until the user signs in or gives up.
    void askForLogin();
    // Runs the login window, showing `notice` if there is one; true once the user has signed in.
    // Giving up ends the client.
    bool runLoginWindow(const QString& notice);
    void finishSignIn();
    // The server refuses the session's polls: sign in again with the saved login, or ask.
    void renewSession();
    void readRenewal(const AutoSignInResult& result);
    // The main window's page may have outlived its session: one poll tells, before it loads again.
    void checkPageSession(const QString& pageUrl);
    void readSessionCheck();
    // Loads the page in doubt with the session's new token, and forgets it.
    void restorePageInDoubt();
    // Lets the page in doubt load again as it was (the offline page's retry), and forgets it.
    void releasePageInDoubt();
    void askToSignInAgain(const QString& notice);
    // After a suspend: try the waiting sign-in, or poll, at once.
    void checkAfterResume();
    void startPolling();
    // Ends the client with all its windows.
    void exitClient();
    // What the tray menu and the main window's menu ask for, both alike.
    void showSettings();
    void showChangePassword();
    void showAbout();
    void showCompanyWebSite();
    // The signed-in user as the main window shows them.
    SignedInUser signedInUser() const;
    // The web host's main window while it is on screen, for the windows opened over it.
    QWindow* foreignMainWindow();

    ClientOptions m_options;
    // The configuration of the run, handed to whatever needs it.
    ConfigStore m_config;
    Session m_session;
    // Declared after the session, so it ends its request before the session goes.
    std::unique_ptr<RequestRunner> m_signInRunner;
    // The owner of the share reports still on their way: declared after the session, so that
    // they end before it goes.
    QObject m_shareReports;
    QTimer m_retryTimer;
    RetryDelay m_retryDelay;
    NetworkWatch* m_networkWatch = nullptr;
    ResumeWatch* m_resumeWatch = nullptr;
    bool m_waitingForNetwork = false;
    bool m_signedIn = false;
    bool m_renewing = false;
    // The main window's page whose session is being checked or renewed; empty when none.
    QString m_pageInDoubt;
    // Since the last renewal that a page's doubt started; a page the server refuses again soon
    // after does not sign in once more, so that a server refusing a page for good is no loop.
    QElapsedTimer m_sincePageRenewal;
    std::unique_ptr<WebWindows> m_web;
    // This process's stand-in for the web host's main window, and its id.
    std::unique_ptr<QWindow> m_mainStandIn;
    qint64 m_mainStandInId = 0;
    std::unique_ptr<TrayIcon> m_tray;
    QPointer<LoginWindow> m_loginWindow;
    PollerPointer m_poller;
    bool m_signInStarted = false;
    // The saved login allowed an automatic sign-in at creation.
    bool m_automaticSignIn = false;
};

} // namespace quorvane
