#include "app/Client.h"

#include "app/AutoSignIn.h"
#include "app/NetworkWatch.h"
#include "app/NotificationRoad.h"
#include "app/ResumeWatch.h"
#include "app/ShareReport.h"
#include "app/WebHostProcess.h"
#include "config/DataFolder.h"
#include "platform/Failure.h"
#include "platform/Shell.h"
#include "server/WebOrigin.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/SettingsDialog.h"
#include "ui/login/LoginWindow.h"
#include "ui/skin/CompanyWebSite.h"
#include "ui/skin/ForeignOwner.h"
#include "ui/skin/MessageBox.h"
#include "ui/skin/NoBrowserNotice.h"
#include "ui/skin/RequestRunner.h"
#include "ui/skin/WindowPlacement.h"
#include "ui/tray/TrayIcon.h"
#include "update/UpdatePrompts.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace quorvane {

void PollerStop::operator()(Poller* poller) const
{
    poller->stop();
    delete poller;
}

namespace {

QString configFolderOf(const ClientOptions& options)
{
    return options.configFolder ? *options.configFolder : userDataFolder();
}

// A password saved scrambled in quorvane.ini goes into the keyring, where one answers, before
// anything reads it. A file that cannot be written keeps it there, and the client starts anyway.
void moveSavedPasswordToKeyring(const ConfigStore& config)
{
    try {
        config.movePasswordToKeyring();
    } catch (const Failure&) {
    }
}

} // namespace

Client::Client(ClientOptions options)
    : m_options(std::move(options)), m_config(configFolderOf(m_options)),
      m_session(m_config.getAppUrl(), m_options.limits), m_signInRunner(std::make_unique<RequestRunner>()),
      m_retryDelay(m_options.signInRetry)
{
    // The first run of the client on this account starts it at every logon from then on.
    m_config.checkFirstRun();
    moveSavedPasswordToKeyring(m_config);
    // The saved sign-in goes out first: its answer is on its way while the windows that show
    // pages and the browser engine start up.
    if (m_config.canAutoLogin(m_config.loadConfigInfo())) {
        m_automaticSignIn = true;
        startAutomaticSignIn();
    }
    m_web = m_options.webWindows ? m_options.webWindows(m_options, m_config)
                                 : makeWebHostProcess(m_options, m_config, [this](const QString& page) {
                                       // A page of the session before a renewal takes the new token.
                                       const QString renewed = m_session.withCurrentToken(page);
                                       return renewed.isEmpty() ? page : renewed;
                                   });

    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &Client::retryNow);

    // The tray icon and its menu stay while the window is hidden; they come with the sign-in.
    m_tray =
        std::make_unique<TrayIcon>([this] { return m_session.isLoggedIn() && m_session.isAccountLogin(); });
    connect(m_tray.get(), &TrayIcon::openRequested, this, &Client::showClient);
    connect(m_tray.get(), &TrayIcon::settingsRequested, this, &Client::showSettings);
    connect(m_tray.get(), &TrayIcon::changePasswordRequested, this, &Client::showChangePassword);
    connect(m_tray.get(), &TrayIcon::webSiteRequested, this, &Client::showCompanyWebSite);
    connect(m_tray.get(), &TrayIcon::aboutRequested, this, &Client::showAbout);
    connect(m_tray.get(), &TrayIcon::exitRequested, this, &Client::exitClient);

    WebWindows* web = m_web.get();
    connect(web, &WebWindows::pageSessionInDoubt, this, &Client::checkPageSession);
    connect(web, &WebWindows::closeRequested, this, [this] {
        if (m_config.getCloseOnExit())
            exitClient();
        else
            m_web->hideMain();
    });
    // Still written for a second start of an older client, which found the window by its id.
    connect(web, &WebWindows::mainWindowIdChanged, this, [this](qint64 id) {
        try {
            m_config.setMainHandle(id);
        } catch (const Failure&) {
            // The id stored before stays.
        }
    });
    connect(web, &WebWindows::settingsRequested, this, &Client::showSettings);
    connect(web, &WebWindows::changePasswordRequested, this, &Client::showChangePassword);
    connect(web, &WebWindows::webSiteRequested, this, &Client::showCompanyWebSite);
    connect(web, &WebWindows::feedbackRequested, this,
            [this] { m_web->openFeedback(m_session.getFeedbackUrl()); });
    connect(web, &WebWindows::aboutRequested, this, &Client::showAbout);
    connect(web, &WebWindows::exitRequested, this, &Client::exitClient);
    connect(web, &WebWindows::failedForGood, this, [] {
        // Told from the event loop: the news comes from inside the windows' own signals.
        QTimer::singleShot(0, [] {
            MessageBox::warning(
                nullptr, QStringLiteral("Quorvane"),
                QStringLiteral("显示网页的窗口多次意外关闭，已停止重新打开。点击托盘图标可再试一次。"));
        });
    });
    connect(web, &WebWindows::shareCompleted, this,
            [this](const QString& shareType) { reportShare(m_session, shareType, &m_shareReports); });
}

Client::~Client()
{
    // A request still running on another thread fails at once instead of holding up the end.
    m_session.abortRequests();
    m_signInRunner.reset();
    m_poller.reset();
    m_web.reset();
}

void Client::start()
{
    signIn();
}

void Client::signIn()
{
    if (m_signInStarted)
        return;
    m_signInStarted = true;
    // An answer that came while the engine started is read now rather than after the rest of
    // the main window is made: the start page is then on its way first.
    QCoreApplication::sendPostedEvents(m_signInRunner.get(), QEvent::MetaCall);
    m_web->prepare();
    m_tray->show();
    m_resumeWatch = new ResumeWatch(this);
    connect(m_resumeWatch, &ResumeWatch::resumed, this, &Client::checkAfterResume);
    // Without a saved sign-in the login window opens, in the event loop.
    if (!m_automaticSignIn)
        QTimer::singleShot(0, this, &Client::askForLogin);
}

bool Client::trayAvailable() const
{
    return m_options.trayAvailable ? m_options.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void Client::exitClient()
{
    m_web->quit();
    QCoreApplication::exit(0);
}

QWindow* Client::foreignMainWindow()
{
    const qint64 id = m_web->foreignMainWindowId();
    if (id != m_mainStandInId) {
        m_mainStandInId = id;
        m_mainStandIn = foreignWindow(id);
    }
    return m_mainStandIn.get();
}

// Asked from the main window's menu or the tray's, the windows come up over the main window when
// it is on screen, and stay above it.
void Client::showSettings()
{
    const ForeignOwner owned(foreignMainWindow());
    showSettingWindow(m_config, nullptr);
}

void Client::showChangePassword()
{
    const ForeignOwner owned(foreignMainWindow());
    showChangePasswordWindow(m_session, m_config, nullptr);
}

void Client::showAbout()
{
    const ForeignOwner owned(foreignMainWindow());
    showAboutWindow(m_config, nullptr);
}

void Client::showCompanyWebSite()
{
    // The default browser, not the embedded one; a desktop without one hears of it.
    if (!openInDefaultBrowser(companyWebSite()))
        tellNoBrowser(nullptr);
}

SignedInUser Client::signedInUser() const
{
    return {m_session.getUserName(), m_session.isCertified(), m_session.isAccountLogin()};
}

void Client::trySavedLogin(void (Client::*read)(const AutoSignInResult&))
{
    // Read for each attempt: a sign-in by hand in the meantime has stored its own login.
    const SavedLogin saved = m_config.loadConfigInfo();
    Session& session = m_session;
    m_signInRunner->start(
        [&session, saved] { return signInAutomatically(session, saved); },
        [this, read](const RequestOutcome<AutoSignInResult>& outcome) { (this->*read)(outcome.get()); });
}

void Client::startAutomaticSignIn()
{
    if (!m_signInRunner->running())
        trySavedLogin(&Client::readAutomaticSignIn);
}

void Client::readAutomaticSignIn(const AutoSignInResult& result)
{
    switch (result.kind) {
    case AutoSignInResult::SignedIn:
        stopWaitingForNetwork();
        // A login window opened meanwhile ends, and askForLogin goes on from there.
        if (m_loginWindow)
            m_loginWindow->accept();
        else
            finishSignIn();
        break;
    case AutoSignInResult::Unreachable:
        waitForNetwork();
        break;
    case AutoSignInResult::Refused:
        stopWaitingForNetwork();
        // In the event loop: the answer may be read while the sign-in begins.
        QTimer::singleShot(0, this, &Client::askForLogin);
        break;
    }
}

void Client::waitForNetwork()
{
    if (!m_waitingForNetwork) {
        m_waitingForNetwork = true;
        m_networkWatch = new NetworkWatch(this);
        connect(m_networkWatch, &NetworkWatch::networkCameBack, this, &Client::retryNow);
        if (m_loginWindow)
            m_loginWindow->showWaitingForNetwork(true);
        // In the tray nothing else tells that the client waits rather than has given up.
        m_tray->setNotice(LoginWindow::waitingForNetworkText());
    }
    m_retryTimer.start(m_retryDelay.next());
    // Without a tray nothing would show that the client runs at all.
    if (!trayAvailable() && !m_loginWindow)
        QTimer::singleShot(0, this, &Client::askForLogin);
}

void Client::stopWaitingForNetwork()
{
    if (!m_waitingForNetwork)
        return;
    m_waitingForNetwork = false;
    m_retryTimer.stop();
    m_retryDelay.reset();
    delete m_networkWatch;
    m_networkWatch = nullptr;
    if (m_loginWindow)
        m_loginWindow->showWaitingForNetwork(false);
    m_tray->setNotice({});
}

void Client::retryNow()
{
    if (!m_waitingForNetwork)
        return;
    m_retryTimer.stop();
    startAutomaticSignIn();
}

void Client::askForLogin()
{
    if (m_loginWindow || m_signedIn)
        return;
    if (runLoginWindow(m_waitingForNetwork ? LoginWindow::waitingForNetworkText() : QString()))
        finishSignIn();
}

bool Client::runLoginWindow(const QString& notice)
{
    // Owned here, not by the hidden main window.
    auto window = std::make_unique<LoginWindow>(m_session, m_config);
    // The same answer to "is there a tray?" as the main window's, which tests set for the client.
    window->setTrayAvailability([this] { return trayAvailable(); });
    m_loginWindow = window.get();
    if (!notice.isEmpty())
        window->showNotice(notice);
    // A sign-in by hand takes over from the automatic one: its answer, should it still come, is
    // dropped, so that it cannot replace the user's own sign-in.
    connect(&window->requestRunner(), &RequestRunner::started, this, [this] {
        m_signInRunner->cancel();
        stopWaitingForNetwork();
    });
    const int result = window->exec();
    window.reset();
    if (result == QDialog::Accepted)
        return true;
    stopWaitingForNetwork();
    m_signInRunner->cancel();
    QCoreApplication::exit(0);
    return false;
}

void Client::finishSignIn()
{
    if (m_signedIn)
        return;
    m_signedIn = true;
    m_web->setSignedInUser(signedInUser());
    m_web->showMain(m_session.getMainUrl());
    // The first poll waits for the start page, whose load a notification's page would slow
    // down, but not for long.
    connect(m_web.get(), &WebWindows::pageLoaded, this, &Client::startPolling, Qt::SingleShotConnection);
    QTimer::singleShot(m_options.firstPollWait, this, &Client::startPolling);
}

void Client::renewSession()
{
    // Only one sign-in at a time; the next refused polls ask again.
    if (m_renewing)
        return;
    if (m_loginWindow || !m_signedIn || m_signInRunner->running()) {
        releasePageInDoubt();
        return;
    }
    const SavedLogin saved = m_config.loadConfigInfo();
    if (!saved.rememberPass || saved.userName.isEmpty() || saved.password.isEmpty()) {
        m_pageInDoubt.clear();
        askToSignInAgain({});
        return;
    }
    if (!m_pageInDoubt.isEmpty())
        m_sincePageRenewal.start();
    m_renewing = true;
    trySavedLogin(&Client::readRenewal);
}

void Client::readRenewal(const AutoSignInResult& result)
{
    m_renewing = false;
    switch (result.kind) {
    case AutoSignInResult::SignedIn:
        // The page still holds the old token; the polls take the new one by themselves.
        if (!m_pageInDoubt.isEmpty())
            restorePageInDoubt();
        else
            m_web->navigateMain(m_session.getMainUrl());
        break;
    case AutoSignInResult::Refused:
        m_pageInDoubt.clear();
        askToSignInAgain(result.message);
        break;
    case AutoSignInResult::Unreachable:
        // The next refused polls try again.
        releasePageInDoubt();
        break;
    }
}

void Client::checkPageSession(const QString& pageUrl)
{
    if (!m_pageInDoubt.isEmpty() || m_renewing) {
        // A check or a renewal is on its way; its end takes the newest page.
        m_pageInDoubt = pageUrl;
        return;
    }
    const bool renewedJustNow = m_sincePageRenewal.isValid() && !m_sincePageRenewal.hasExpired(30000);
    if (!m_poller || m_loginWindow || renewedJustNow) {
        m_web->retryOfflinePage();
        return;
    }
    m_pageInDoubt = pageUrl;
    m_poller->checkSession();
}

void Client::readSessionCheck()
{
    // The server still knows the session (or did not answer): the page may ask again as it was.
    releasePageInDoubt();
}

void Client::restorePageInDoubt()
{
    const QString page = std::exchange(m_pageInDoubt, QString());
    const QString renewed = m_session.withCurrentToken(page);
    if (!renewed.isEmpty()) {
        m_web->navigateMain(renewed);
        return;
    }
    // A page that keeps the session in a cookie: the start page sets the new one first.
    m_web->navigateMain(m_session.getMainUrl());
    if (sameWebOrigin(QUrl(page), QUrl(m_config.getAppUrl()))) {
        connect(
            m_web.get(), &WebWindows::pageLoaded, this, [this, page] { m_web->navigateMain(page); },
            Qt::SingleShotConnection);
    }
}

void Client::releasePageInDoubt()
{
    if (std::exchange(m_pageInDoubt, QString()).isEmpty())
        return;
    m_web->retryOfflinePage();
}

void Client::askToSignInAgain(const QString& notice)
{
    if (m_loginWindow)
        return;
    if (runLoginWindow(notice)) {
        m_web->setSignedInUser(signedInUser());
        m_web->showMain(m_session.getMainUrl());
    }
}

void Client::checkAfterResume()
{
    if (m_waitingForNetwork)
        retryNow();
    else if (m_poller)
        m_poller->pollNow();
}

void Client::startPolling()
{
    if (m_poller)
        return;
    m_poller.reset(new Poller(m_session, m_config, m_options.poller));
    showUpdatePromptsIn(nullptr, m_poller->updates());
    if (m_options.showNotifications)
        showNotificationsIn(*m_web, *m_poller);
    connect(m_poller.get(), &Poller::exitRequested, this, &Client::exitClient);
    connect(m_poller.get(), &Poller::sessionRefused, this, &Client::renewSession);
    connect(m_poller.get(), &Poller::sessionCheckPassed, this, &Client::readSessionCheck);
    m_poller->start();
}

void Client::showClient()
{
    if (!m_signInStarted)
        return;
    if (m_loginWindow) {
        // Hidden by its minimise button, or on the task bar without a tray; still modal.
        bringToFront(m_loginWindow);
        return;
    }
    if (m_waitingForNetwork) {
        // The user is at the desktop, likely on a network by now: the sign-in tries at once. The
        // login window says meanwhile why nothing else shows, and lets the user sign in by hand.
        retryNow();
        QTimer::singleShot(0, this, &Client::askForLogin);
        return;
    }
    if (m_signedIn)
        m_web->showMain({});
}

} // namespace quorvane
