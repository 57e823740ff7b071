#include "tests/support/SecretService.h"
#include "tests/support/PollUntil.h"

#include "tests/support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <signal.h>

namespace quorvane {

namespace {

const QString kName = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QByteArray kKeyringPassword = "test-keyring-password";

QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kName, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

} // namespace

SecretService::SecretService(const PrivateBus& bus) : m_bus(bus)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

SecretService::~SecretService()
{
    stop();
}

bool SecretService::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty();
}

bool SecretService::start()
{
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    for (const QString& folder : {home, runtime})
        QDir().mkpath(folder);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")), QIODevice::Append);
    m_daemon.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    m_daemon.write(kKeyringPassword);
    m_daemon.closeWriteChannel();
    if (!pollUntil([this] { return defaultCollectionAnswers() || m_daemon.waitForFinished(0); }, 20000) ||
        m_daemon.state() == QProcess::NotRunning) {
        QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("no default collection on the bus; the daemon said: ") +
                  QString::fromUtf8(log.readAll());
        return false;
    }
    return true;
}

void SecretService::stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    resume();
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    pollUntil([this] { return !m_bus.hasOwner(kName); }, 10000);
}

void SecretService::pause()
{
    if (m_daemon.state() != QProcess::NotRunning && !m_paused)
        m_paused = ::kill(static_cast<pid_t>(m_daemon.processId()), SIGSTOP) == 0;
}

void SecretService::resume()
{
    if (m_paused)
        ::kill(static_cast<pid_t>(m_daemon.processId()), SIGCONT);
    m_paused = false;
}

bool SecretService::defaultCollectionAnswers() const
{
    if (!m_bus.hasOwner(kName))
        return false;
    const QDBusMessage reply = call(m_bus.connection(), kServicePath, kServiceInterface,
                                    QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
    return reply.type() == QDBusMessage::ReplyMessage && !path.isEmpty() && path != QLatin1String("/");
}

QStringList SecretService::itemsWith(const QMap<QString, QString>& attributes) const
{
    const QDBusMessage reply = call(m_bus.connection(), kServicePath, kServiceInterface,
                                    QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    QStringList paths;
    // The unlocked items, then the locked ones.
    for (const QVariant& list : reply.arguments()) {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(list))
            paths << path.path();
    }
    return paths;
}

QStringList SecretService::keysOf(const QString& service) const
{
    QStringList keys;
    for (const QString& item : itemsWith({{QStringLiteral("server"), service}})) {
        const QDBusMessage reply =
            call(m_bus.connection(), item, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {kItemInterface, QStringLiteral("Attributes")});
        const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
        keys << qdbus_cast<QMap<QString, QString>>(value).value(QStringLiteral("user"));
    }
    keys.sort();
    return keys;
}

std::optional<QString> SecretService::secretOf(const QString& service, const QString& key) const
{
    const QStringList items = itemsWith({{QStringLiteral("server"), service}, {QStringLiteral("user"), key}});
    if (items.isEmpty())
        return std::nullopt;
    // A session without encryption: the secret comes as it is.
    const QDBusConnection bus = m_bus.connection();
    const QDBusMessage session =
        call(bus, kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
             {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    const QDBusObjectPath sessionPath = qvariant_cast<QDBusObjectPath>(session.arguments().value(1));
    const QDBusMessage reply = call(bus, items.first(), kItemInterface, QStringLiteral("GetSecret"),
                                    {QVariant::fromValue(sessionPath)});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    const QDBusArgument secret = qvariant_cast<QDBusArgument>(reply.arguments().value(0));
    QDBusObjectPath secretSession;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    secret.beginStructure();
    secret >> secretSession >> parameters >> value >> contentType;
    secret.endStructure();
    call(bus, sessionPath.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close"));
    return QString::fromUtf8(value);
}

} // namespace quorvane
