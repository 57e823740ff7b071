#pragma once

#include "platform/Keyring.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace quorvane {

// One request to the keyring.
struct KeyringRequest
{
    enum class Kind
    {
        Read,
        Store,
        Remove,
    };
    Kind kind = Kind::Read;
    QString busAddress;
    QString service;
    QString key;
    QString secret; // to store
};

// The answer to one request, handed from the keyring's thread to the caller's.
class KeyringReply final
{
public:
    void give(const KeyringSecret& answer);
    bool given() const;
    // The answer, or nothing when it has not come within `wait`.
    std::optional<KeyringSecret> waitFor(std::chrono::milliseconds wait);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_given;
    std::optional<KeyringSecret> m_answer;
};

// Lives in the keyring's thread and runs the requests there, in the event loop of that thread,
// where QtKeychain's jobs and libsecret's callbacks are served.
class KeyringWorker final : public QObject
{
    Q_OBJECT

public:
    void run(const KeyringRequest& request, const std::shared_ptr<KeyringReply>& reply);
};

// Hands the request to the keyring's thread, which the first call starts. False when there is no
// application object, or the one the thread served is gone.
bool postKeyringRequest(const KeyringRequest& request, const std::shared_ptr<KeyringReply>& reply);

} // namespace quorvane
