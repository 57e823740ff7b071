#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

namespace quorvane {

class Channel;

// A child program joined to this one by a private channel: a socket pair whose other end the
// child finds under kChildChannelFd (told so by channelArgument()), with nothing else of this
// process's descriptors beyond its standard three. This side is the resident's.
//
// The child is expected to end when the channel closes. Deleting this object closes the channel
// and kills a child that still runs; to let it end by itself, send Quit and wait for finished().
class ChildChannel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChildChannel)

public:
    explicit ChildChannel(QObject* parent = nullptr);
    ~ChildChannel() override;

    // Starts `program` with `arguments` and the channel's option after them. False, with a
    // reason in errorString(), when no channel could be made or the program did not start.
    // Once the child has ended, a new start makes a new channel.
    bool start(const QString& program, const QStringList& arguments = {});
    // The environment of the children started from now on; this process's own when never set.
    void setEnvironment(const QProcessEnvironment& environment);

    // The resident's end of the last child's channel; null before a successful start.
    Channel* channel() const { return m_channel; }
    bool isRunning() const;
    qint64 processId() const;
    QString errorString() const { return m_errorString; }

    // Waits up to `milliseconds` for the child to end; true once it has.
    bool waitForFinished(int milliseconds);
    // Ends the child at once, without asking it.
    void kill();

signals:
    // The child ended: by itself with `exitCode`, or killed or crashed (`crashed`).
    void finished(int exitCode, bool crashed);

private:
    QProcess m_process;
    Channel* m_channel = nullptr;
    QString m_errorString;
};

} // namespace quorvane
