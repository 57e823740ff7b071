// The web host's stand-in for the child-process tests: takes its channel from its arguments,
// greets, echoes page addresses, reports the descriptors it was started with, starts a peer of
// its own when asked (to be killed under it), and ends on Quit or when the channel closes.
#include "channel/Channel.h"
#include "channel/ChildChannel.h"
#include "channel/ParentChannel.h"
#include "tests/channel/TestPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace quorvane {

namespace {

// The open descriptors, listed before anything of Qt opens its own; the listing's own is left out.
QString startDescriptors()
{
    const QDir folder(QStringLiteral("/proc/self/fd"));
    QStringList numbers;
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QString target = QFileInfo(folder.filePath(name)).symLinkTarget();
        if (!(target.startsWith(QStringLiteral("/proc/")) && target.endsWith(QStringLiteral("/fd"))))
            numbers.append(name);
    }
    std::sort(numbers.begin(), numbers.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return numbers.join(QLatin1Char(' '));
}

// Starts another peer as this one's child and tells the parent its process id once it is ready.
void startOwnPeer(Channel& parent, ChildChannel& child)
{
    if (!child.start(QCoreApplication::applicationFilePath())) {
        parent.send({MessageKind::PageSessionInDoubt, {child.errorString()}});
        return;
    }
    const qint64 pid = child.processId();
    QObject::connect(child.channel(), &Channel::received, &parent,
                     [&parent, pid](const ChannelMessage& message) {
                         if (message.kind() == MessageKind::Ready)
                             parent.send({MessageKind::PageSessionInDoubt, {QString::number(pid)}});
                     });
    child.channel()->send({MessageKind::Hello, {kChannelProtocolVersion, QString(), QString()}});
}

int runPeer(int argc, char** argv)
{
    const QString inherited = startDescriptors();
    QCoreApplication app(argc, argv);
    QString refusal;
    Channel* channel = openParentChannel(QCoreApplication::arguments(), &app, &refusal);
    if (!channel) {
        std::fprintf(stderr, "channel_test_peer: %s\n", qPrintable(refusal));
        return TestPeer::kRefused;
    }
    ChildChannel grandchild;
    QObject::connect(channel, &Channel::received, channel,
                     [channel, inherited, &grandchild](const ChannelMessage& message) {
                         switch (message.kind()) {
                         case MessageKind::ShowMain:
                             channel->send({MessageKind::PageAddress, {message.text(0)}});
                             break;
                         case MessageKind::NavigateMain:
                             channel->send({MessageKind::PageSessionInDoubt, {inherited}});
                             break;
                         case MessageKind::OpenFeedback:
                             startOwnPeer(*channel, grandchild);
                             break;
                         case MessageKind::Quit:
                             QCoreApplication::exit(0);
                             break;
                         default:
                             break;
                         }
                     });
    QObject::connect(channel, &Channel::closed, [] { QCoreApplication::exit(TestPeer::kSawClosed); });
    channel->send({MessageKind::Ready, {kChannelProtocolVersion}});
    return QCoreApplication::exec();
}

} // namespace

} // namespace quorvane

int main(int argc, char** argv)
{
    return quorvane::runPeer(argc, argv);
}
