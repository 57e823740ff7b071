#pragma once

#include <QProcess>
#include <QString>

namespace quorvane {

class TempProfile;

// The real client executable, started in a test profile.
class ClientProcess final
{
public:
    explicit ClientProcess(const TempProfile& profile);
    ~ClientProcess();

    // Sets or removes a variable of the client's environment; before start().
    void setVariable(const QString& name, const QString& value);
    void removeVariable(const QString& name);
    // Keeps what the client writes on its error output instead of passing it on; before start().
    void keepErrorOutput();

    void start();
    // Waits for the client to end on its own; false when it did not within the time given.
    bool waitForExit(int ms);
    // Ends the client if it still runs, and waits until it has.
    void stop();
    // What the client wrote on its error output, once it has ended (keepErrorOutput).
    QString errorOutput();
    int exitCode() const { return m_process.exitCode(); }
    bool endedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }

private:
    QProcess m_process;
};

// The X window state of a window id as xwininfo reports it ("IsViewable", "IsUnMapped", or empty).
QString mapState(qint64 windowId);

// Polls `condition` until it holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& condition, int ms);

} // namespace quorvane
