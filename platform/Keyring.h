#pragma once

#include <QString>
#include <chrono>

namespace quorvane {

// The desktop's keyring: a Secret Service on the session bus (GNOME Keyring, KWallet), reached
// through QtKeychain. An entry is named by a service and a key.
//
// Every call waits for the keyring's answer, at most kKeyringWait: a keyring that takes longer
// (a hung daemon, an unlock prompt nobody answers) counts as unavailable, and while that request
// is still on its way every further call is answered at once the same way. Without a session bus
// (DBUS_SESSION_BUS_ADDRESS unset), before the application object exists, and where nothing on
// the bus owns or can start org.freedesktop.secrets or org.kde.kwalletd5, the answer comes at
// once and nothing is started.

inline constexpr std::chrono::milliseconds kKeyringWait{5000};

enum class KeyringStatus
{
    Done,        // read, stored or removed
    NotFound,    // the keyring answered and holds no such entry
    Unavailable, // no keyring answered in time, or it refused
};

struct KeyringSecret
{
    KeyringStatus status = KeyringStatus::Unavailable;
    QString secret; // read, when the status is Done
};

KeyringSecret readKeyringSecret(const QString& service, const QString& key);
KeyringStatus storeKeyringSecret(const QString& service, const QString& key, const QString& secret);
// Done also when there was no such entry.
KeyringStatus removeKeyringSecret(const QString& service, const QString& key);

} // namespace quorvane
