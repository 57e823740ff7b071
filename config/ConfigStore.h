#pragma once

#include "config/ConfigKeys.h"
#include "config/SavedLogin.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace quorvane {

// The configuration: quorvane.ini in the client's data folder. The client makes one and hands it
// to what needs it. Each key is read from the file once; a write goes to the file at once and the
// next read of that key reads the file again. Both the user-interface and the polling thread may
// use it. Writes the file system refuses raise Failure.
//
// The saved password lives in the desktop's keyring where one answers (platform/Keyring.h), under
// the service "quorvane" and the user name, and quorvane.ini's passwd is then empty; where none
// answers, passwd holds it scrambled.
class ConfigStore final
{
    Q_DISABLE_COPY_MOVE(ConfigStore)

public:
    // The configuration kept in `folder` (made private when it is missing); nothing is read or
    // kept when `folder` is empty, which is what the client gets without a data folder.
    explicit ConfigStore(QString folder);

    QString getAppUrl() const;
    QString getDownUrl() const;
    QString getConfigDir() const;
    QString getConfigFile() const;

    SavedLogin loadConfigInfo() const;
    void saveConfigInfo(const SavedLogin& info) const;
    // Writes name, password and account kind; the two flags stay as they are.
    void saveAccount(const QString& userName, const QString& password, AccountKind kind) const;
    // Moves a remembered password that quorvane.ini holds scrambled (written by an older client,
    // or while no keyring answered) into the keyring, where one answers. Called once at start.
    void movePasswordToKeyring() const;
    bool canAutoLogin(const SavedLogin& info) const;

    AccountKind getAccountKind() const;
    bool getAutoLogin() const;
    void setAutoLogin(bool on) const;
    bool getCloseOnExit() const;
    void setCloseOnExit(bool on) const;
    qint64 getMainHandle() const;
    void setMainHandle(qint64 handle) const;
    // The version a packaged client last told the user about; empty when none.
    QString getAnnouncedVersion() const;
    void setAnnouncedVersion(const QString& version) const;

    bool isAutoRun() const;
    // False when the entry could not be written.
    bool setAutoRun(bool on) const;
    // Switches autostart on at the first run; tried again at the next start if that failed.
    void checkFirstRun() const;

private:
    // Entries of the table in config/ConfigKeys.h, read with their defaults.
    QString readString(const ConfigEntry& entry) const;
    int readInt(const ConfigEntry& entry) const;
    bool readBool(const ConfigEntry& entry) const;
    void writeString(const ConfigEntry& entry, const QString& value) const;
    void writeBool(const ConfigEntry& entry, bool value) const;

    QString m_folder;
    mutable QMutex m_mutex;
    // The keys read so far, as the file holds them.
    mutable QHash<QString, QString> m_values;
};

} // namespace quorvane
