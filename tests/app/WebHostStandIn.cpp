// A stand-in for the web host in the tests of the resident's side: it speaks the channel as the web
// host does, with windows that are only numbers; told to show the main window, it reports the
// address as a page in doubt too, so that the test hears what it was sent. It misbehaves as
// QUORVANE_STAND_IN says:
//   (unset)      a well-behaved web host;
//   die-on-show  ends at once, unasked, when told to show the main window;
//   garbage      answers the greeting, then writes bytes no frame starts with, and stays when its
//                channel closes.
#include "channel/Channel.h"
#include "channel/ParentChannel.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace quorvane {

namespace {

int runStandIn(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray behaviour = qgetenv("QUORVANE_STAND_IN");
    QString refusal;
    Channel* channel = openParentChannel(QCoreApplication::arguments(), &app, &refusal);
    if (!channel) {
        std::fprintf(stderr, "web host stand-in: %s\n", qPrintable(refusal));
        return 2;
    }
    QObject::connect(channel, &Channel::received, channel,
                     [channel, behaviour](const ChannelMessage& message) {
                         switch (message.kind()) {
                         case MessageKind::Hello:
                             channel->send({MessageKind::Ready, {kChannelProtocolVersion}});
                             if (behaviour == "garbage")
                                 (void)!write(3, "\xff\xff\xff\xff garbage", 12);
                             break;
                         case MessageKind::ShowMain:
                             if (behaviour == "die-on-show")
                                 std::_Exit(3);
                             if (!message.text(0).isEmpty())
                                 channel->send({MessageKind::PageAddress, {message.text(0)}});
                             channel->send({MessageKind::PageSessionInDoubt, {message.text(0)}});
                             channel->send({MessageKind::VisibleWindows, {1}});
                             channel->send({MessageKind::MainVisible, {1}});
                             break;
                         case MessageKind::HideMain:
                             channel->send({MessageKind::VisibleWindows, {0}});
                             channel->send({MessageKind::MainVisible, {0}});
                             break;
                         case MessageKind::ShowNotification:
                             channel->send({MessageKind::PopupStarted, {}});
                             break;
                         case MessageKind::Quit:
                             QCoreApplication::exit(0);
                             break;
                         default:
                             break;
                         }
                     });
    // The misbehaving one outlives its channel, as a web host stuck in a loop would.
    if (behaviour != "garbage")
        QObject::connect(channel, &Channel::closed, [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}

} // namespace

} // namespace quorvane

int main(int argc, char** argv)
{
    return quorvane::runStandIn(argc, argv);
}
