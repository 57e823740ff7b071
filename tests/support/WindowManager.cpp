#include "tests/support/WindowManager.h"
#include "tests/support/PollUntil.h"

#include "tests/support/XProperties.h"

#include <QStandardPaths>

namespace quorvane {

namespace {

// The window manager's own window names it; one that has ended leaves a stale id behind.
bool managed()
{
    const quint64 check = rootWindowProperty("_NET_SUPPORTING_WM_CHECK");
    return check != 0 && windowProperty(check, "_NET_WM_NAME").contains(QLatin1String("Openbox"));
}

} // namespace

WindowManager::~WindowManager()
{
    stop();
}

bool WindowManager::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool WindowManager::running()
{
    // Without an event loop the process learns that it has ended only when asked to wait.
    m_process.waitForFinished(0);
    return m_process.state() != QProcess::NotRunning;
}

bool WindowManager::start()
{
    if (!installed()) {
        m_error = QStringLiteral("no window manager: install the package openbox (tools/install-deps)");
        return false;
    }
    if (managed()) {
        m_error = QStringLiteral("the display has a window manager already");
        return false;
    }
    // Now and then a program on a fresh test display fails to open it; a second or third try
    // gets through.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce())
            return true;
        stop();
    }
    return false;
}

bool WindowManager::startOnce()
{
    m_process.setProgram(QStringLiteral("openbox"));
    // No session manager: the test's display has none to talk to.
    m_process.setArguments({QStringLiteral("--sm-disable")});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("openbox did not start: ") + m_process.errorString();
        return false;
    }
    const bool taken = pollUntil([this] { return managed() || !running(); }, 10000);
    if (taken && managed())
        return true;
    m_error =
        QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(m_process.readAll());
    return false;
}

void WindowManager::stop()
{
    if (!running())
        return;
    // Ended by a signal, openbox gives its windows back to the screen as they were.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    pollUntil([] { return !managed(); }, 10000);
}

} // namespace quorvane
