#include "app/WebHostProcess.h"

#include "app/Client.h"
#include "channel/Channel.h"
#include "channel/ChildChannel.h"
#include "config/ConfigStore.h"
#include "platform/Shell.h"
#include "webhost/HostOptions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QProcessEnvironment>

namespace quorvane {

namespace {

// A web host that does not end within this long after Quit is killed.
constexpr int kQuitWaitMs = 5000;

// The child's environment: this process's, with the windowing system this process chose (the
// web host's windows belong beside the resident's), and without what was meant for this
// process alone.
QProcessEnvironment hostEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("wayland"))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.remove(QString::fromLatin1(kStartReportVariable));
    return environment;
}

} // namespace

WebHostProcess::WebHostProcess(WebHostSetup setup, QObject* parent)
    : WebWindows(parent), m_setup(std::move(setup))
{
    if (m_setup.program.isEmpty())
        m_setup.program = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvane_web_host");
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_setup.idleEnd);
    connect(&m_idleTimer, &QTimer::timeout, this, &WebHostProcess::endWhenIdle);
}

WebHostProcess::~WebHostProcess()
{
    quit();
}

bool WebHostProcess::hostRunning() const
{
    return m_child && m_child->isRunning() && m_child->channel() && m_child->channel()->isOpen();
}

bool WebHostProcess::ensureRunning()
{
    if (hostRunning())
        return true;
    if (m_gaveUp)
        return false;
    // A child that is on its way out is let go; its end is no longer this one's business.
    if (m_child) {
        m_child->disconnect(this);
        m_child.reset();
    }
    m_child = std::make_unique<ChildChannel>();
    m_child->setEnvironment(hostEnvironment());
    connect(m_child.get(), &ChildChannel::finished, this,
            [this](int, bool crashed) { hostFinished(crashed); });
    m_quitting = false;
    m_visibleWindows = 0;
    m_mainWindowId = 0;
    if (!m_child->start(m_setup.program, hostArguments(m_setup.windows))) {
        qWarning().noquote() << "The web host did not start:" << m_child->errorString();
        // Taken as a death, so that a missing program is tried three times, then told of.
        QTimer::singleShot(0, this, [this] { hostFinished(true); });
        return false;
    }
    Channel* channel = m_child->channel();
    connect(channel, &Channel::received, this, &WebHostProcess::receive);
    // A web host that breaks the protocol or stops reading is ended, and counts as a death: what
    // it would say next cannot be trusted, and a pop-up it holds would keep polling paused.
    connect(channel, &Channel::closed, this, [this] {
        if (m_child)
            m_child->kill();
    });
    channel->send({MessageKind::Hello, {kChannelProtocolVersion, m_setup.serverAddress, m_setup.dataFolder}});
    if (m_user)
        setSignedInUser(*m_user);
    // Nothing shows yet: a host started for nothing ends in time.
    m_idleTimer.start();
    return true;
}

void WebHostProcess::send(const ChannelMessage& message)
{
    if (m_child && m_child->channel())
        m_child->channel()->send(message);
}

void WebHostProcess::prepare()
{
    ensureRunning();
}

void WebHostProcess::setSignedInUser(const SignedInUser& user)
{
    m_user = user;
    if (hostRunning())
        send({MessageKind::SignedIn, {user.userName, qint32(user.certified), qint32(user.accountLogin)}});
}

void WebHostProcess::showMain(const QString& url)
{
    if (!url.isEmpty())
        m_mainAddress = url;
    m_mainWanted = true;
    if (m_gaveUp && !hostRunning()) {
        // The user asks again: the web host gets three more tries.
        m_gaveUp = false;
        m_deaths.clear();
    }
    const bool running = hostRunning();
    if (!ensureRunning())
        return;
    // A web host started anew shows the main window where it was.
    QString address = url;
    if (!running && address.isEmpty())
        address = m_setup.freshAddress ? m_setup.freshAddress(m_mainAddress) : m_mainAddress;
    send({MessageKind::ShowMain, {address}});
}

void WebHostProcess::navigateMain(const QString& url)
{
    m_mainAddress = url;
    if (hostRunning())
        send({MessageKind::NavigateMain, {url}});
}

void WebHostProcess::hideMain()
{
    m_mainWanted = false;
    if (hostRunning())
        send({MessageKind::HideMain, {}});
}

void WebHostProcess::retryOfflinePage()
{
    if (hostRunning())
        send({MessageKind::RetryOfflinePage, {}});
}

void WebHostProcess::showNotification(const Reply& notification)
{
    // Polling pauses from now on, as it does for a pop-up of this process, until the pop-up ends.
    emit notificationStarted();
    m_popupUp = true;
    if (!ensureRunning()) {
        qWarning() << "Notification dropped: the web host does not run";
        m_popupUp = false;
        emit notificationEnded();
        return;
    }
    send({MessageKind::ShowNotification,
          {notification.url, qint32(notification.width), qint32(notification.height),
           qint32(notification.titleHeight)}});
}

void WebHostProcess::openFeedback(const QString& url)
{
    if (ensureRunning())
        send({MessageKind::OpenFeedback, {url}});
}

void WebHostProcess::quit()
{
    m_idleTimer.stop();
    if (!m_child)
        return;
    m_quitting = true;
    m_child->disconnect(this);
    if (hostRunning()) {
        send({MessageKind::Quit, {}});
        m_child->channel()->close();
    }
    // The updater that may come next replaces both programs: the web host is gone before this
    // process ends.
    if (m_child->isRunning() && !m_child->waitForFinished(kQuitWaitMs))
        m_child->kill();
    m_child.reset();
}

qint64 WebHostProcess::foreignMainWindowId() const
{
    return hostRunning() && m_mainWanted ? m_mainWindowId : 0;
}

void WebHostProcess::receive(const ChannelMessage& message)
{
    switch (message.kind()) {
    case MessageKind::Ready:
        break;
    case MessageKind::VisibleWindows:
        m_visibleWindows = message.number(0);
        if (m_visibleWindows > 0) {
            m_idleTimer.stop();
            // The updater that started this program waits for its first window.
            reportStartToUpdater();
        } else if (!m_idleTimer.isActive()) {
            m_idleTimer.start();
        }
        break;
    case MessageKind::MainVisible:
        m_mainWanted = message.number(0) != 0;
        break;
    case MessageKind::CloseRequested:
        emit closeRequested();
        break;
    case MessageKind::PopupStarted:
        break;
    case MessageKind::PopupEnded:
        m_popupUp = false;
        emit notificationEnded();
        break;
    case MessageKind::MainWindowId:
        m_mainWindowId = qint64(quint32(message.number(0))) | (qint64(message.number(1)) << 32);
        emit mainWindowIdChanged(m_mainWindowId);
        break;
    case MessageKind::PageAddress:
        m_mainAddress = message.text(0);
        break;
    case MessageKind::PageSessionInDoubt:
        emit pageSessionInDoubt(message.text(0));
        break;
    case MessageKind::PageLoaded:
        emit pageLoaded();
        break;
    case MessageKind::ShareCompleted:
        emit shareCompleted(message.text(0));
        break;
    case MessageKind::SettingsRequested:
        emit settingsRequested();
        break;
    case MessageKind::ChangePasswordRequested:
        emit changePasswordRequested();
        break;
    case MessageKind::AboutRequested:
        emit aboutRequested();
        break;
    case MessageKind::WebSiteRequested:
        emit webSiteRequested();
        break;
    case MessageKind::FeedbackRequested:
        emit feedbackRequested();
        break;
    case MessageKind::ExitRequested:
        emit exitRequested();
        break;
    default:
        // The channel passes only the web host's kinds.
        break;
    }
}

void WebHostProcess::endWhenIdle()
{
    if (!hostRunning() || m_visibleWindows > 0 || m_popupUp)
        return;
    m_mainWanted = false;
    quit();
}

void WebHostProcess::hostFinished(bool crashed)
{
    m_idleTimer.stop();
    const bool died = !m_quitting;
    m_visibleWindows = 0;
    if (m_popupUp) {
        // Polling goes on; the notification on screen is gone with its window.
        m_popupUp = false;
        emit notificationEnded();
    }
    if (!died)
        return;
    qWarning().noquote() << (crashed ? "The web host crashed" : "The web host ended unasked");
    QElapsedTimer now;
    now.start();
    m_deaths.append(now);
    while (!m_deaths.isEmpty() &&
           m_deaths.first().hasExpired(std::chrono::milliseconds(kDeathWindow).count()))
        m_deaths.removeFirst();
    if (m_deaths.size() >= kDeathsBeforeGivingUp) {
        m_gaveUp = true;
        emit failedForGood();
        return;
    }
    // Started again from the event loop: this runs inside the child's own signal.
    QTimer::singleShot(0, this, &WebHostProcess::restartAfterDeath);
}

void WebHostProcess::restartAfterDeath()
{
    if (hostRunning() || m_gaveUp)
        return;
    // Only what was on screen comes back; anything else starts the web host when it is needed.
    if (m_mainWanted)
        showMain({});
}

std::unique_ptr<WebWindows> makeWebHostProcess(const ClientOptions& options, const ConfigStore& config,
                                               std::function<QString(const QString&)> freshAddress)
{
    WebHostSetup setup;
    setup.program = options.webHostProgram;
    setup.serverAddress = config.getAppUrl();
    setup.dataFolder = config.getConfigDir();
    setup.windows.hiddenPageDiscardDelay = options.hiddenPageDiscardDelay;
    if (options.webHostIdleEnd)
        setup.idleEnd = *options.webHostIdleEnd;
    setup.freshAddress = std::move(freshAddress);
    auto process = std::make_unique<WebHostProcess>(std::move(setup));
    // At once, beside the sign-in request that is already on its way: the engine's start-up is the
    // longest part of the way to the start page.
    process->prepare();
    return process;
}

} // namespace quorvane
