#include "webhost/HostBridge.h"

#include "channel/Channel.h"
#include "ui/main/MainWindow.h"
#include "ui/web/BrowserProfile.h"
#include "ui/web/PageOrigin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quorvane {

namespace {

// The windows a person sees as windows: menus and tool tips come and go with them.
bool countsAsWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

} // namespace

HostBridge::HostBridge(Channel* channel, const WebWindowsOptions& options, QObject* parent)
    : QObject(parent), m_channel(channel), m_options(options)
{
    connect(m_channel, &Channel::received, this, &HostBridge::receive);
    // Without its resident the web host has nothing to serve.
    connect(m_channel, &Channel::closed, this, [] { QCoreApplication::exit(0); });
}

HostBridge::~HostBridge()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void HostBridge::receive(const ChannelMessage& message)
{
    if (message.kind() == MessageKind::Hello)
        greet(message);
    else if (m_windows)
        act(message);
}

void HostBridge::greet(const ChannelMessage& hello)
{
    // The reader lets one greeting through, of this protocol's version.
    setApplicationUrl(hello.text(1));
    setBrowserDataFolder(hello.text(2));
    // The answer goes first: what the windows tell from their start follows it.
    tell(MessageKind::Ready, {kChannelProtocolVersion});
    m_windows = std::make_unique<LocalWebWindows>(m_options);
    forwardWindowSignals();
    QCoreApplication::instance()->installEventFilter(this);
    // The resident's next messages (who signed in, the start page) are likely in already: they go
    // first, so that the start page is requested before the rest of the main window is made.
    QTimer::singleShot(0, m_windows.get(), &LocalWebWindows::prepare);
}

void HostBridge::act(const ChannelMessage& message)
{
    LocalWebWindows& windows = *m_windows;
    switch (message.kind()) {
    case MessageKind::ShowMain:
        windows.showMain(message.text(0));
        break;
    case MessageKind::ShowNotification: {
        Reply notification;
        notification.success = true;
        notification.url = message.text(0);
        notification.width = message.number(1);
        notification.height = message.number(2);
        notification.titleHeight = message.number(3);
        windows.showNotification(notification);
        break;
    }
    case MessageKind::OpenFeedback:
        windows.openFeedback(message.text(0));
        break;
    case MessageKind::NavigateMain:
        windows.navigateMain(message.text(0));
        break;
    case MessageKind::SignedIn:
        windows.setSignedInUser({message.text(0), message.number(1) != 0, message.number(2) != 0});
        break;
    case MessageKind::HideMain:
        windows.hideMain();
        break;
    case MessageKind::RetryOfflinePage:
        windows.retryOfflinePage();
        break;
    case MessageKind::Quit:
        windows.quit();
        QCoreApplication::exit(0);
        break;
    default:
        // The reader passes only the resident's kinds; the greeting came once.
        break;
    }
}

void HostBridge::tell(MessageKind kind, QList<ChannelField> fields)
{
    m_channel->send({kind, std::move(fields)});
}

void HostBridge::forwardWindowSignals()
{
    LocalWebWindows* windows = m_windows.get();
    const auto forward = [this, windows](auto signal, MessageKind kind) {
        connect(windows, signal, this, [this, kind] { tell(kind); });
    };
    forward(&WebWindows::closeRequested, MessageKind::CloseRequested);
    forward(&WebWindows::pageLoaded, MessageKind::PageLoaded);
    forward(&WebWindows::notificationStarted, MessageKind::PopupStarted);
    forward(&WebWindows::notificationEnded, MessageKind::PopupEnded);
    forward(&WebWindows::settingsRequested, MessageKind::SettingsRequested);
    forward(&WebWindows::changePasswordRequested, MessageKind::ChangePasswordRequested);
    forward(&WebWindows::aboutRequested, MessageKind::AboutRequested);
    forward(&WebWindows::webSiteRequested, MessageKind::WebSiteRequested);
    forward(&WebWindows::feedbackRequested, MessageKind::FeedbackRequested);
    forward(&WebWindows::exitRequested, MessageKind::ExitRequested);
    connect(windows, &WebWindows::mainWindowIdChanged, this, [this](qint64 id) {
        tell(MessageKind::MainWindowId, {qint32(id & 0xffffffff), qint32(id >> 32)});
    });
    connect(windows, &WebWindows::pageSessionInDoubt, this,
            [this](const QString& url) { tell(MessageKind::PageSessionInDoubt, {url}); });
    connect(windows, &WebWindows::shareCompleted, this,
            [this](const QString& shareType) { tell(MessageKind::ShareCompleted, {shareType}); });
    connect(windows, &LocalWebWindows::pageAddressChanged, this,
            [this](const QString& url) { tell(MessageKind::PageAddress, {url}); });
}

bool HostBridge::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        // Counted once the change is through: a hide event comes while the widget still shows.
        QTimer::singleShot(0, this, &HostBridge::countVisibleWindows);
    }
    return QObject::eventFilter(watched, event);
}

void HostBridge::countVisibleWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (countsAsWindow(widget))
            ++count;
    }
    if (count != m_visibleWindows) {
        m_visibleWindows = count;
        tell(MessageKind::VisibleWindows, {count});
    }
    const bool mainVisible = m_windows->mainWindow().isVisible();
    if (mainVisible != m_mainVisible) {
        m_mainVisible = mainVisible;
        tell(MessageKind::MainVisible, {qint32(mainVisible)});
    }
}

} // namespace quorvane
