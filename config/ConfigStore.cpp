#include "config/ConfigStore.h"

#include "config/ConfigKeys.h"
#include "config/Scramble.h"
#include "platform/AnsiCodePage.h"
#include "platform/Autostart.h"
#include "platform/Keyring.h"
#include "platform/PrivateFiles.h"
#include "platform/PrivateProfile.h"
#include "platform/SystemPaths.h"

#include <QDir>

namespace quorvane {

namespace {

const QByteArray kPasswordKey = QByteArrayLiteral("r5k83bqhzLm41xp7W2d");
// The keyring entry of the saved password: this service, the user name as its key.
const QString kKeyringService = QStringLiteral("quorvane");
// What a key missing from quorvane.ini reads as; no value in the file holds a line break.
const QString kMissing = QStringLiteral("\n");
QString scramblePassword(const QString& password)
{
    return QString::fromLatin1(scrambleText(kPasswordKey, toAnsi(password)));
}

QString unscramblePassword(const QString& scrambled)
{
    if (scrambled.isEmpty())
        return {};
    return fromAnsi(unscrambleText(kPasswordKey, scrambled.toLatin1()));
}

// Puts the password where it lives and gives what passwd of quorvane.ini keeps. Where a keyring
// answers, a remembered password goes there and one not to be remembered is kept nowhere, and
// passwd stays empty; elsewhere passwd keeps the password scrambled, remembered or not, as it
// always did. The keyring holds the saved login's password only: that of a user saved before
// goes.
QString placePassword(const QString& userName, const QString& password, bool remember,
                      const QString& previousUserName)
{
    if (!previousUserName.isEmpty() && previousUserName != userName)
        removeKeyringSecret(kKeyringService, previousUserName);
    if (userName.isEmpty())
        return scramblePassword(password);
    if (remember && !password.isEmpty()) {
        if (storeKeyringSecret(kKeyringService, userName, password) == KeyringStatus::Done)
            return {};
        return scramblePassword(password);
    }
    // An empty passwd reads the keyring: an older password of this user must not come back.
    if (removeKeyringSecret(kKeyringService, userName) == KeyringStatus::Done && !remember)
        return {};
    return scramblePassword(password);
}

} // namespace

ConfigStore::ConfigStore(QString folder) : m_folder(std::move(folder))
{
    // Made private: it holds the saved login (see secureDataFolder).
    if (!m_folder.isEmpty())
        makePrivateFolderIfMissing(m_folder);
}

QString ConfigStore::getConfigDir() const
{
    return m_folder;
}

QString ConfigStore::getConfigFile() const
{
    return m_folder + QStringLiteral("/quorvane.ini");
}

QString ConfigStore::getAppUrl() const
{
    return readString(ConfigKey::kAppRoot) + readString(ConfigKey::kContextRoot);
}

QString ConfigStore::getDownUrl() const
{
    return readString(ConfigKey::kDownUrl);
}

SavedLogin ConfigStore::loadConfigInfo() const
{
    SavedLogin info;
    info.rememberPass = readBool(ConfigKey::kRememberPass);
    info.password = unscramblePassword(readString(ConfigKey::kPassword));
    info.autoLogin = readBool(ConfigKey::kAutoLogin);
    info.userName = readString(ConfigKey::kUserName);
    info.accountKind = accountKindFromStored(readInt(ConfigKey::kUserType));
    // Without a keyring that answers, a password that lives there reads as none: the login
    // window then asks for it, the e-mail filled in.
    if (info.password.isEmpty() && info.rememberPass && !info.userName.isEmpty())
        info.password = readKeyringSecret(kKeyringService, info.userName).secret;
    return info;
}

void ConfigStore::saveConfigInfo(const SavedLogin& info) const
{
    const QString stored =
        placePassword(info.userName, info.password, info.rememberPass, readString(ConfigKey::kUserName));
    writeString(ConfigKey::kUserName, info.userName);
    writeString(ConfigKey::kPassword, stored);
    writeBool(ConfigKey::kRememberPass, info.rememberPass);
    writeBool(ConfigKey::kAutoLogin, info.autoLogin);
    writeString(ConfigKey::kUserType, QString::number(storedAccountKind(info.accountKind)));
}

void ConfigStore::saveAccount(const QString& userName, const QString& password, AccountKind kind) const
{
    const QString stored = placePassword(userName, password, readBool(ConfigKey::kRememberPass),
                                         readString(ConfigKey::kUserName));
    writeString(ConfigKey::kUserName, userName);
    writeString(ConfigKey::kPassword, stored);
    writeString(ConfigKey::kUserType, QString::number(storedAccountKind(kind)));
}

void ConfigStore::movePasswordToKeyring() const
{
    const QString scrambled = readString(ConfigKey::kPassword);
    if (scrambled.isEmpty() || !readBool(ConfigKey::kRememberPass))
        return;
    const QString userName = readString(ConfigKey::kUserName);
    const QString password = unscramblePassword(scrambled);
    if (userName.isEmpty() || password.isEmpty())
        return;
    // Emptied only once the keyring holds it: the password is never in neither place.
    if (storeKeyringSecret(kKeyringService, userName, password) == KeyringStatus::Done)
        writeString(ConfigKey::kPassword, QString());
}

bool ConfigStore::canAutoLogin(const SavedLogin& info) const
{
    return !info.userName.isEmpty() && !info.password.isEmpty() && info.rememberPass && info.autoLogin;
}

AccountKind ConfigStore::getAccountKind() const
{
    return accountKindFromStored(readInt(ConfigKey::kUserType));
}

bool ConfigStore::getAutoLogin() const
{
    return readBool(ConfigKey::kAutoLoginSetting);
}

void ConfigStore::setAutoLogin(bool on) const
{
    writeBool(ConfigKey::kAutoLoginSetting, on);
}

bool ConfigStore::getCloseOnExit() const
{
    return readBool(ConfigKey::kCloseOnExit);
}

void ConfigStore::setCloseOnExit(bool on) const
{
    writeBool(ConfigKey::kCloseOnExit, on);
}

qint64 ConfigStore::getMainHandle() const
{
    bool ok = false;
    const qint64 handle = readString(ConfigKey::kHandle).trimmed().toLongLong(&ok);
    return ok ? handle : -1;
}

void ConfigStore::setMainHandle(qint64 handle) const
{
    writeString(ConfigKey::kHandle, QString::number(handle));
}

QString ConfigStore::getAnnouncedVersion() const
{
    return readString(ConfigKey::kAnnouncedVersion);
}

void ConfigStore::setAnnouncedVersion(const QString& version) const
{
    writeString(ConfigKey::kAnnouncedVersion, version);
}

bool ConfigStore::isAutoRun() const
{
    const QString command = readAutostartCommand();
    return !command.isEmpty() && command == autostartCommandFor(executablePath());
}

bool ConfigStore::setAutoRun(bool on) const
{
    if (on)
        return writeAutostartEntry(executablePath());
    removeAutostartEntry();
    return true;
}

void ConfigStore::checkFirstRun() const
{
    if (!readBool(ConfigKey::kFirstRun))
        return;
    if (!setAutoRun(true))
        return;
    try {
        writeBool(ConfigKey::kFirstRun, false);
    } catch (...) {
        // Not fatal: the first-run step runs again at the next start.
    }
}

QString ConfigStore::readString(const ConfigEntry& entry) const
{
    const QString key = QString::fromLatin1(entry.key);
    const QString defaultValue = QString::fromUtf8(entry.defaultValue);
    if (m_folder.isEmpty())
        return defaultValue;
    QMutexLocker lock(&m_mutex);
    auto known = m_values.constFind(key);
    if (known == m_values.constEnd()) {
        // Kept as read, a missing key as such: two entries may read one key with two defaults.
        known = m_values.insert(key, readProfileString(getConfigFile(), ConfigKey::kSection, key, kMissing));
    }
    return *known == kMissing ? defaultValue : *known;
}

int ConfigStore::readInt(const ConfigEntry& entry) const
{
    // As readProfileInt reads: a value that is not a whole number reads as the default.
    bool ok = false;
    const int value = readString(entry).trimmed().toInt(&ok, 10);
    return ok ? value : QByteArray(entry.defaultValue).toInt();
}

bool ConfigStore::readBool(const ConfigEntry& entry) const
{
    return readInt(entry) != 0;
}

void ConfigStore::writeString(const ConfigEntry& entry, const QString& value) const
{
    const QString key = QString::fromLatin1(entry.key);
    QMutexLocker lock(&m_mutex);
    // Read back from the file next time: the file keeps the value as it stores it (trimmed,
    // without line breaks), and a refused write leaves the old value.
    m_values.remove(key);
    writeProfileString(getConfigFile(), ConfigKey::kSection, key, value);
}

void ConfigStore::writeBool(const ConfigEntry& entry, bool value) const
{
    writeString(entry, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace quorvane
