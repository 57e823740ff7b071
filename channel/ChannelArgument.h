#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// How a child learns where its channel is: the option "--channel-fd=3" among its arguments, the
// descriptor its parent put there for it.
inline constexpr int kChildChannelFd = 3;
inline constexpr QLatin1StringView kChannelFdOption{"--channel-fd="};

QString channelArgument(int fd = kChildChannelFd);
// The descriptor the arguments name, once and as a plain decimal number above the standard three;
// -1 for none, an ill-formed one or two of them.
int channelDescriptorIn(const QStringList& arguments);

} // namespace quorvane
