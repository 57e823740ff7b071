#include "channel/MessageLayout.h"

namespace quorvane {

namespace {

constexpr auto Text = FieldType::Text;
constexpr auto Number = FieldType::Number;
constexpr auto Resident = ChannelSide::Resident;
constexpr auto WebHost = ChannelSide::WebHost;
constexpr auto Greeting = MessageRole::Greeting;
constexpr auto Ordinary = MessageRole::Ordinary;

} // namespace

const QList<MessageLayout>& messageLayouts()
{
    static const QList<MessageLayout> layouts{
        {MessageKind::Hello,
         Resident,
         Greeting,
         "Hello",
         {{"protocolVersion", Number}, {"serverAddress", Text}, {"dataFolder", Text}}},
        // Loads the address in the main window (none: the page it shows) and brings it up.
        {MessageKind::ShowMain, Resident, Ordinary, "ShowMain", {{"url", Text}}},
        {MessageKind::ShowNotification,
         Resident,
         Ordinary,
         "ShowNotification",
         {{"url", Text}, {"width", Number}, {"height", Number}, {"titleHeight", Number}}},
        {MessageKind::OpenFeedback, Resident, Ordinary, "OpenFeedback", {{"url", Text}}},
        // Loads the address in the main window, shown or not (a renewed session's page).
        {MessageKind::NavigateMain, Resident, Ordinary, "NavigateMain", {{"url", Text}}},
        {MessageKind::Quit, Resident, Ordinary, "Quit", {}},
        // Who is signed in, for the main window's title bar; certified and accountLogin are 0 or 1.
        {MessageKind::SignedIn,
         Resident,
         Ordinary,
         "SignedIn",
         {{"userName", Text}, {"certified", Number}, {"accountLogin", Number}}},
        {MessageKind::HideMain, Resident, Ordinary, "HideMain", {}},
        {MessageKind::RetryOfflinePage, Resident, Ordinary, "RetryOfflinePage", {}},

        {MessageKind::Ready, WebHost, Greeting, "Ready", {{"protocolVersion", Number}}},
        // How many of the web host's windows are on screen now.
        {MessageKind::VisibleWindows, WebHost, Ordinary, "VisibleWindows", {{"count", Number}}},
        {MessageKind::CloseRequested, WebHost, Ordinary, "CloseRequested", {}},
        {MessageKind::PopupStarted, WebHost, Ordinary, "PopupStarted", {}},
        {MessageKind::PopupEnded, WebHost, Ordinary, "PopupEnded", {}},
        // The main window's native id: the low and high 32 bits.
        {MessageKind::MainWindowId, WebHost, Ordinary, "MainWindowId", {{"low", Number}, {"high", Number}}},
        // The main window's page moved to this address.
        {MessageKind::PageAddress, WebHost, Ordinary, "PageAddress", {{"url", Text}}},
        // The server refused a page of the application; the resident checks the session.
        {MessageKind::PageSessionInDoubt, WebHost, Ordinary, "PageSessionInDoubt", {{"url", Text}}},
        {MessageKind::PageLoaded, WebHost, Ordinary, "PageLoaded", {}},
        {MessageKind::ShareCompleted, WebHost, Ordinary, "ShareCompleted", {{"shareType", Text}}},
        {MessageKind::SettingsRequested, WebHost, Ordinary, "SettingsRequested", {}},
        {MessageKind::ChangePasswordRequested, WebHost, Ordinary, "ChangePasswordRequested", {}},
        {MessageKind::AboutRequested, WebHost, Ordinary, "AboutRequested", {}},
        {MessageKind::WebSiteRequested, WebHost, Ordinary, "WebSiteRequested", {}},
        {MessageKind::FeedbackRequested, WebHost, Ordinary, "FeedbackRequested", {}},
        {MessageKind::ExitRequested, WebHost, Ordinary, "ExitRequested", {}},
        // Whether the main window is on screen now (1) or not (0).
        {MessageKind::MainVisible, WebHost, Ordinary, "MainVisible", {{"visible", Number}}},
    };
    return layouts;
}

const MessageLayout* layoutOf(MessageKind kind)
{
    for (const MessageLayout& layout : messageLayouts()) {
        if (layout.kind == kind)
            return &layout;
    }
    return nullptr;
}

} // namespace quorvane
