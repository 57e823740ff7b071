#pragma once

#include <QtGlobal>

namespace quorvane {

// The version both greetings carry; it changes with any change to a kind's fields.
inline constexpr qint32 kChannelProtocolVersion = 2;

// What a message asks or tells. The numbers go on the wire, so a kind keeps its number; a new kind
// takes a new number and a row in MessageLayout.cpp.
enum class MessageKind : quint16
{
    // Resident to web host.
    Hello = 1,
    ShowMain = 2,
    ShowNotification = 3,
    OpenFeedback = 5,
    NavigateMain = 6,
    Quit = 7,
    SignedIn = 8,
    HideMain = 9,
    RetryOfflinePage = 10,

    // Web host to resident.
    Ready = 101,
    VisibleWindows = 102,
    CloseRequested = 103,
    PopupStarted = 104,
    PopupEnded = 105,
    MainWindowId = 106,
    PageAddress = 107,
    PageSessionInDoubt = 108,
    PageLoaded = 109,
    ShareCompleted = 110,
    SettingsRequested = 111,
    ChangePasswordRequested = 112,
    AboutRequested = 113,
    WebSiteRequested = 114,
    FeedbackRequested = 115,
    ExitRequested = 116,
    MainVisible = 117,
};

} // namespace quorvane
