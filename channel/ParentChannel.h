#pragma once

#include <QStringList>

class QObject;

namespace quorvane {

class Channel;

// The web host's end of the channel its resident started it with, from its arguments
// (channelArgument). Null, and a reason in `refusal`, when they name no descriptor or it is not an
// open, connected local stream socket: the program then has no parent to serve and ends. The
// descriptor is closed on exec from then on, so the programs the web host starts (its page
// renderers) never hold the channel open after it ends.
Channel* openParentChannel(const QStringList& arguments, QObject* parent = nullptr,
                           QString* refusal = nullptr);

} // namespace quorvane
