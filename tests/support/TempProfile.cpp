#include "tests/support/TempProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace quorvane {

namespace {

const char* const kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
                                  "XDG_CACHE_HOME"};
const char* const kSessionBus = "DBUS_SESSION_BUS_ADDRESS";

} // namespace

TempProfile::TempProfile()
{
    for (const QString& sub : {dataHome(), configHome(), runtimeDir(), tempDir(), workDir(), cacheHome()})
        QDir().mkpath(sub);
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString values[] = {dataHome(), configHome(), runtimeDir(), tempDir(), cacheHome()};
    for (int i = 0; i < 5; ++i) {
        m_saved.append({kVariables[i], qgetenv(kVariables[i])});
        qputenv(kVariables[i], QFile::encodeName(values[i]));
    }
    // No session bus: the saved password goes to quorvane.ini, never into the keyring of whoever
    // runs the tests. A test that wants a keyring starts a bus of its own (PrivateBus).
    m_saved.append({kSessionBus, qgetenv(kSessionBus)});
    qunsetenv(kSessionBus);
    m_previousWorkDir = QDir::currentPath();
    QDir::setCurrent(workDir());
}

TempProfile::~TempProfile()
{
    QDir::setCurrent(m_previousWorkDir);
    for (const auto& [name, value] : m_saved) {
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QProcessEnvironment TempProfile::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TMPDIR"), tempDir());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    return env;
}

QString TempProfile::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void TempProfile::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace quorvane
