#include "platform/Keyring.h"

#include "platform/linux/KeyringThread.h"

namespace quorvane {

namespace {

// A request whose caller stopped waiting for it. Until it ends, the keyring counts as not
// answering: each further call would only wait as long again.
struct LateRequest
{
    std::mutex mutex;
    std::shared_ptr<KeyringReply> reply;
};

LateRequest& lateRequest()
{
    static LateRequest late;
    return late;
}

KeyringSecret ask(KeyringRequest request)
{
    // Without a session bus libdbus and GLib would start one of their own (autolaunch); the
    // keyring is never looked for there, nor on a bus that an address would start.
    request.busAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (request.busAddress.isEmpty() || request.busAddress.contains(QLatin1String("autolaunch:")))
        return {};
    LateRequest& late = lateRequest();
    {
        const std::lock_guard lock(late.mutex);
        if (late.reply && !late.reply->given())
            return {};
    }
    auto reply = std::make_shared<KeyringReply>();
    if (!postKeyringRequest(request, reply))
        return {};
    if (const std::optional<KeyringSecret> answer = reply->waitFor(kKeyringWait))
        return *answer;
    const std::lock_guard lock(late.mutex);
    late.reply = reply;
    return {};
}

} // namespace

KeyringSecret readKeyringSecret(const QString& service, const QString& key)
{
    return ask({KeyringRequest::Kind::Read, {}, service, key, {}});
}

KeyringStatus storeKeyringSecret(const QString& service, const QString& key, const QString& secret)
{
    return ask({KeyringRequest::Kind::Store, {}, service, key, secret}).status;
}

KeyringStatus removeKeyringSecret(const QString& service, const QString& key)
{
    return ask({KeyringRequest::Kind::Remove, {}, service, key, {}}).status;
}

} // namespace quorvane
