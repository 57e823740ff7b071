#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quorvane {

// A session bus of the test's own (dbus-daemon), never the desktop's. It starts nothing on
// demand: its configuration names no folder of services, so a name is there only when a test
// puts it there.
class PrivateBus final
{
    Q_DISABLE_COPY_MOVE(PrivateBus)

public:
    PrivateBus();
    ~PrivateBus();

    static bool installed();

    // Empty when the daemon did not start.
    QString address() const { return m_address; }

    // A connection of the test process to the bus, made once.
    QDBusConnection connection() const;
    // Whether a client of the bus owns `name`.
    bool hasOwner(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
};

} // namespace quorvane
