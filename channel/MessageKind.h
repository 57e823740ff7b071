#pragma once

#include <QtGlobal>

namespace quorvane {

// The version both greetings carry; it changes with any change to a kind's fields.
inline constexpr qint32 kChannelProtocolVersion = 1;

// What a message asks or tells. The numbers go on the wire, so a kind keeps its number; a new kind
// takes a new number and a row in MessageLayout.cpp.
enum class MessageKind : quint16
{
    // Resident to web host.
    Hello = 1,
    ShowMain = 2,
    ShowNotification = 3,
    OpenShare = 4,
    OpenFeedback = 5,
    ReloadWithSession = 6,
    Quit = 7,

    // Web host to resident.
    Ready = 101,
    WindowHidden = 102,
    WindowClosed = 103,
    PopupStarted = 104,
    PopupEnded = 105,
    ClientUrlAction = 106,
    PageAddress = 107,
    PageSessionInDoubt = 108,
    OpenInBrowser = 109,
};

} // namespace quorvane
