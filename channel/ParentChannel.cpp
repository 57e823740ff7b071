#include "channel/ParentChannel.h"

#include "channel/Channel.h"
#include "channel/ChannelArgument.h"
#include "platform/ChildSocket.h"

namespace quorvane {

Channel* openParentChannel(const QStringList& arguments, QObject* parent, QString* refusal)
{
    const int fd = channelDescriptorIn(arguments);
    QString reason;
    if (fd < 0)
        reason = QStringLiteral("no single valid %1 option").arg(kChannelFdOption);
    else if (!adoptInheritedSocket(fd))
        reason = QStringLiteral("descriptor %1 is not a connected local stream socket").arg(fd);
    if (!reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        return nullptr;
    }
    return new Channel(fd, ChannelSide::WebHost, parent);
}

} // namespace quorvane
