#pragma once

#include <QProcess>
#include <QString>

namespace quorvane {

// A window manager (openbox) on the X server that DISPLAY names, for tests of what only a window
// manager does: minimising to the task bar (WM_STATE), the client list a task bar reads
// (_NET_CLIENT_LIST), and the states it keeps for each window (_NET_WM_STATE).
class WindowManager final
{
    Q_DISABLE_COPY_MOVE(WindowManager)

public:
    WindowManager() = default;
    ~WindowManager();

    // Whether openbox is there to start.
    static bool installed();

    // Starts openbox and waits until it manages the screen; false (see error()) when it does not.
    bool start();
    // Ends it and waits until the screen has no window manager any more.
    void stop();

    QString error() const { return m_error; }

private:
    bool startOnce();
    bool running();

    QProcess m_process;
    QString m_error;
};

} // namespace quorvane
