#include "channel/ChildChannel.h"

#include "channel/Channel.h"
#include "channel/ChannelArgument.h"
#include "platform/ChildSocket.h"

#include <QStandardPaths>

namespace quorvane {

namespace {

// Long enough for a loaded machine to fork and exec; the child's own start-up comes after.
constexpr int kStartTimeoutMs = 10000;

} // namespace

ChildChannel::ChildChannel(QObject* parent) : QObject(parent)
{
    // The child writes its log where this program writes its own, and reads nothing of ours.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        emit finished(exitCode, status == QProcess::CrashExit);
    });
}

ChildChannel::~ChildChannel()
{
    // The channel first: a child that reads its end hears it close before it is killed.
    delete m_channel;
    m_channel = nullptr;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool ChildChannel::waitForFinished(int milliseconds)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(milliseconds);
}

void ChildChannel::setEnvironment(const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
}

bool ChildChannel::start(const QString& program, const QStringList& arguments)
{
    if (m_process.state() != QProcess::NotRunning) {
        m_errorString = QStringLiteral("the child already runs");
        return false;
    }
    // Refused before the fork: Qt 6.4 keeps a descriptor for every child whose exec failed.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        m_errorString = QStringLiteral("no program %1 to run").arg(program);
        return false;
    }
    const SocketPair pair = createSocketPair();
    if (pair.parentEnd < 0) {
        m_errorString = QStringLiteral("no socket pair for the channel");
        return false;
    }
    // While fork runs, nothing of the start may take the number the child end goes to.
    const int held = holdDescriptorNumber(kChildChannelFd, pair.childEnd);
    const int childEnd = pair.childEnd;
    m_process.setChildProcessModifier([childEnd] { passSocketToProgram(childEnd, kChildChannelFd); });
    m_process.start(program, QStringList(arguments) << channelArgument());
    // This process keeps no copy of the child's end: the child's death then reads as the end of
    // the channel here.
    closeSocket(held);
    closeSocket(pair.childEnd);
    m_process.setChildProcessModifier({});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_errorString = m_process.errorString();
        closeSocket(pair.parentEnd);
        return false;
    }
    if (m_channel) {
        // The last child's channel, closed by now; its owner may still be in one of its slots.
        m_channel->disconnect();
        m_channel->deleteLater();
    }
    m_channel = new Channel(pair.parentEnd, ChannelSide::Resident, this);
    return true;
}

bool ChildChannel::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

qint64 ChildChannel::processId() const
{
    return m_process.processId();
}

void ChildChannel::kill()
{
    m_process.kill();
}

} // namespace quorvane
