#include "webhost/LocalWebWindows.h"

#include "notify/NotificationPopup.h"
#include "platform/Shell.h"
#include "ui/feedback/FeedbackWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/share/ShareWindow.h"
#include "ui/skin/NoBrowserNotice.h"
#include "ui/skin/OpenWindows.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/PageOrigin.h"

#include <QDebug>

namespace quorvane {

LocalWebWindows::LocalWebWindows(const WebWindowsOptions& options, QObject* parent)
    : WebWindows(parent), m_mainWindow(std::make_unique<MainWindow>()),
      m_popup(std::make_unique<NotificationPopup>())
{
    MainWindow* main = m_mainWindow.get();
    if (options.trayAvailable)
        main->setTrayAvailability(options.trayAvailable);
    if (options.hiddenPageDiscardDelay)
        main->setHiddenPageDiscardDelay(*options.hiddenPageDiscardDelay);
    // Made hidden beside the main window, so that the first share finds it ready.
    createShareWindow();

    connect(main, &MainWindow::closeRequested, this, &WebWindows::closeRequested);
    connect(main, &MainWindow::windowIdChanged, this, &WebWindows::mainWindowIdChanged);
    connect(main, &MainWindow::pageLoaded, this, &WebWindows::pageLoaded);
    connect(main, &MainWindow::pageAddressChanged, this, &LocalWebWindows::pageAddressChanged);
    connect(main, &MainWindow::pageSessionInDoubt, this, &WebWindows::pageSessionInDoubt);
    connect(main, &MainWindow::settingsRequested, this, &WebWindows::settingsRequested);
    connect(main, &MainWindow::changePasswordRequested, this, &WebWindows::changePasswordRequested);
    connect(main, &MainWindow::aboutRequested, this, &WebWindows::aboutRequested);
    connect(main, &MainWindow::webSiteRequested, this, &WebWindows::webSiteRequested);
    connect(main, &MainWindow::feedbackRequested, this, &WebWindows::feedbackRequested);
    connect(main, &MainWindow::exitRequested, this, &WebWindows::exitRequested);
    connect(main, &MainWindow::newWindowRequested, this, &LocalWebWindows::openNewWindow);

    NotificationPopup* popup = m_popup.get();
    connect(popup, &NotificationPopup::notificationStarted, this, &WebWindows::notificationStarted);
    connect(popup, &NotificationPopup::closed, this, &WebWindows::notificationEnded);
    connect(popup, &NotificationPopup::showRequested, this, &LocalWebWindows::showMain);
    connect(popup, &NotificationPopup::newWindowRequested, this, &LocalWebWindows::openNewWindow);
    // The pop-up may fade away any moment: the box goes with the main window.
    connect(popup, &NotificationPopup::browserHandOverFailed, this,
            [this] { tellNoBrowser(m_mainWindow.get()); });
}

LocalWebWindows::~LocalWebWindows()
{
    m_popup.reset();
    m_mainWindow.reset();
}

void LocalWebWindows::prepare()
{
    m_mainWindow->beginSignIn();
}

void LocalWebWindows::setSignedInUser(const SignedInUser& user)
{
    m_user = user;
    m_userShown = false;
}

void LocalWebWindows::showMain(const QString& url)
{
    if (m_user && !m_userShown) {
        m_userShown = true;
        m_mainWindow->showSignedIn(url, *m_user);
        return;
    }
    if (!url.isEmpty())
        m_mainWindow->navigateTo(url);
    m_mainWindow->bringToFront();
}

void LocalWebWindows::navigateMain(const QString& url)
{
    m_mainWindow->navigateTo(url);
}

void LocalWebWindows::hideMain()
{
    m_mainWindow->hideToTray();
}

void LocalWebWindows::retryOfflinePage()
{
    m_mainWindow->retryOfflinePage();
}

void LocalWebWindows::showNotification(const Reply& notification)
{
    m_popup->showNotification(notification);
}

void LocalWebWindows::openFeedback(const QString& url)
{
    showFeedbackWindow(url, m_mainWindow.get());
}

void LocalWebWindows::quit()
{
    m_mainWindow->exitApplication();
}

ShareWindow* LocalWebWindows::shareWindow() const
{
    return findOpenWindow<ShareWindow>();
}

ShareWindow* LocalWebWindows::createShareWindow()
{
    // Owned by the main window; it closes itself for good and is made anew for the next share.
    auto* share = new ShareWindow(m_mainWindow.get());
    connect(share, &ShareWindow::shareCompleted, this, &WebWindows::shareCompleted);
    return share;
}

void LocalWebWindows::openNewWindow(const QUrl& url)
{
    switch (routeNewWindow(url)) {
    case NewWindowRoute::ShareWindow: {
        ShareWindow* share = shareWindow();
        if (!share)
            share = createShareWindow();
        share->openSharePage(urlText(url));
        share->show();
        break;
    }
    case NewWindowRoute::DefaultBrowser:
        if (!m_browserHandOvers.allow())
            qWarning().noquote() << "New window dropped: too many for the browser at once:" << url.toString();
        else if (!openInDefaultBrowser(urlText(url)))
            tellNoBrowser(m_mainWindow.get());
        break;
    case NewWindowRoute::Drop:
        qWarning().noquote() << "New window dropped:" << url.toString();
        break;
    }
}

} // namespace quorvane
