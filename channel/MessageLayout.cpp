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
        {MessageKind::ShowMain, Resident, Ordinary, "ShowMain", {{"url", Text}}},
        {MessageKind::ShowNotification,
         Resident,
         Ordinary,
         "ShowNotification",
         {{"url", Text}, {"width", Number}, {"height", Number}, {"titleHeight", Number}}},
        {MessageKind::OpenShare, Resident, Ordinary, "OpenShare", {{"url", Text}}},
        {MessageKind::OpenFeedback, Resident, Ordinary, "OpenFeedback", {{"url", Text}}},
        // A page address that carries a renewed session, loaded in place of the current page.
        {MessageKind::ReloadWithSession, Resident, Ordinary, "ReloadWithSession", {{"url", Text}}},
        {MessageKind::Quit, Resident, Ordinary, "Quit", {}},

        {MessageKind::Ready, WebHost, Greeting, "Ready", {{"protocolVersion", Number}}},
        {MessageKind::WindowHidden, WebHost, Ordinary, "WindowHidden", {{"windowId", Number}}},
        {MessageKind::WindowClosed, WebHost, Ordinary, "WindowClosed", {{"windowId", Number}}},
        {MessageKind::PopupStarted, WebHost, Ordinary, "PopupStarted", {}},
        {MessageKind::PopupEnded, WebHost, Ordinary, "PopupEnded", {}},
        {MessageKind::ClientUrlAction, WebHost, Ordinary, "ClientUrlAction", {{"url", Text}}},
        {MessageKind::PageAddress, WebHost, Ordinary, "PageAddress", {{"url", Text}}},
        // The server refused a page of the application; the resident checks the session.
        {MessageKind::PageSessionInDoubt, WebHost, Ordinary, "PageSessionInDoubt", {{"url", Text}}},
        {MessageKind::OpenInBrowser, WebHost, Ordinary, "OpenInBrowser", {{"url", Text}}},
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
