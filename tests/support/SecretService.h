#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace quorvane {

class PrivateBus;

// GNOME Keyring's Secret Service on a private bus, with a folder of its own: gnome-keyring-daemon
// runs in the foreground with its secrets component only, and its home, data and runtime folders
// point into that folder, never at the user's keyrings. At its first start it makes the login
// keyring, which becomes the default collection; --unlock reads that keyring's password from its
// standard input, so the collection is open and nothing ever prompts, with or without a display.
// A later start in the same folder opens the same keyring again.
//
// The test looks into the keyring through the Secret Service's own D-Bus interface, as any other
// client of it (secret-tool, Seahorse) would.
class SecretService final
{
    Q_DISABLE_COPY_MOVE(SecretService)

public:
    explicit SecretService(const PrivateBus& bus);
    ~SecretService();

    static bool installed();

    // Starts the daemon and waits until its default collection answers; false (see error()) when
    // it does not.
    bool start();
    // Ends the daemon and waits until its name has left the bus.
    void stop();
    // Holds the daemon still: it keeps its name on the bus but answers nothing until resume().
    void pause();
    void resume();

    QString error() const { return m_error; }

    // The keys of the entries QtKeychain keeps for `service` (its attributes "server" and "user").
    QStringList keysOf(const QString& service) const;
    // The secret of such an entry; nothing when there is none.
    std::optional<QString> secretOf(const QString& service, const QString& key) const;

private:
    bool defaultCollectionAnswers() const;
    QStringList itemsWith(const QMap<QString, QString>& attributes) const;

    const PrivateBus& m_bus;
    QTemporaryDir m_dir;
    QProcess m_daemon;
    bool m_paused = false;
    QString m_error;
};

} // namespace quorvane
