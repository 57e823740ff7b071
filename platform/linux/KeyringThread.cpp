#include "platform/linux/KeyringThread.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace quorvane {

namespace {

// The names QtKeychain speaks to: the Secret Service (GNOME Keyring, and KWallet where it offers
// one), through libsecret, and KWallet 5, which it asks directly in a Plasma 5 session.
const QString kKeyringNames[] = {QStringLiteral("org.freedesktop.secrets"),
                                 QStringLiteral("org.kde.kwalletd5")};

// Whether one of those names has an owner on the bus, or the bus can start one. Asked on a
// connection of its own, closed again at once: a connection left open would outlive the bus
// library when the application object goes.
bool keyringOnBus(const QString& address)
{
    const QString connectionName = QStringLiteral("quorvane-keyring");
    bool found = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        if (bus.isConnected()) {
            const QDBusConnectionInterface* names = bus.interface();
            for (const QString& name : kKeyringNames)
                found = found || names->isServiceRegistered(name).value();
            if (!found) {
                const QStringList startable = names->activatableServiceNames().value();
                for (const QString& name : kKeyringNames)
                    found = found || startable.contains(name);
            }
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return found;
}

QKeychain::Job* makeJob(const KeyringRequest& request)
{
    QKeychain::Job* job = nullptr;
    switch (request.kind) {
    case KeyringRequest::Kind::Read:
        job = new QKeychain::ReadPasswordJob(request.service);
        break;
    case KeyringRequest::Kind::Store: {
        auto* write = new QKeychain::WritePasswordJob(request.service);
        write->setTextData(request.secret);
        job = write;
        break;
    }
    case KeyringRequest::Kind::Remove:
        job = new QKeychain::DeletePasswordJob(request.service);
        break;
    }
    job->setKey(request.key);
    // Never QtKeychain's plain-text file: where no keyring takes the secret, quorvane.ini keeps it.
    job->setInsecureFallback(false);
    return job;
}

KeyringSecret answerOf(KeyringRequest::Kind kind, const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        if (kind == KeyringRequest::Kind::Read)
            return {KeyringStatus::Done, static_cast<const QKeychain::ReadPasswordJob&>(job).textData()};
        return {KeyringStatus::Done, {}};
    case QKeychain::EntryNotFound:
        return {kind == KeyringRequest::Kind::Remove ? KeyringStatus::Done : KeyringStatus::NotFound, {}};
    default:
        return {};
    }
}

// The keyring's thread: one for the whole run, since QtKeychain queues every job behind the others
// in the thread that ran the first one, and a job of another thread would wait there for ever.
struct KeyringThread
{
    std::mutex mutex;
    QThread* thread = nullptr;
    KeyringWorker* worker = nullptr;
    bool ended = false; // the application object it served is gone
};

KeyringThread& keyringThread()
{
    static KeyringThread keyring;
    return keyring;
}

// Called as the application object goes.
void endKeyringThread()
{
    KeyringThread& keyring = keyringThread();
    const std::lock_guard lock(keyring.mutex);
    keyring.ended = true;
    if (!keyring.thread)
        return;
    keyring.thread->quit();
    // A thread held up by a keyring that does not answer is left to end by itself rather than
    // destroyed while it runs.
    if (keyring.thread->wait(QDeadlineTimer(kKeyringWait)))
        delete keyring.thread;
    keyring.thread = nullptr;
    keyring.worker = nullptr;
}

} // namespace

void KeyringReply::give(const KeyringSecret& answer)
{
    {
        const std::lock_guard lock(m_mutex);
        m_answer = answer;
    }
    m_given.notify_all();
}

bool KeyringReply::given() const
{
    const std::lock_guard lock(m_mutex);
    return m_answer.has_value();
}

std::optional<KeyringSecret> KeyringReply::waitFor(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    m_given.wait_for(lock, wait, [this] { return m_answer.has_value(); });
    return m_answer;
}

void KeyringWorker::run(const KeyringRequest& request, const std::shared_ptr<KeyringReply>& reply)
{
    if (!keyringOnBus(request.busAddress)) {
        reply->give({});
        return;
    }
    QKeychain::Job* job = makeJob(request);
    // The job deletes itself once it has told its end.
    connect(job, &QKeychain::Job::finished, job,
            [kind = request.kind, reply](QKeychain::Job* done) { reply->give(answerOf(kind, *done)); });
    job->start();
}

bool postKeyringRequest(const KeyringRequest& request, const std::shared_ptr<KeyringReply>& reply)
{
    KeyringThread& keyring = keyringThread();
    const std::lock_guard lock(keyring.mutex);
    if (keyring.ended || !QCoreApplication::instance())
        return false;
    if (!keyring.thread) {
        keyring.thread = new QThread;
        keyring.thread->setObjectName(QStringLiteral("keyring"));
        keyring.worker = new KeyringWorker;
        keyring.worker->moveToThread(keyring.thread);
        QObject::connect(keyring.thread, &QThread::finished, keyring.worker, &QObject::deleteLater);
        keyring.thread->start();
        qAddPostRoutine(endKeyringThread);
    }
    KeyringWorker* worker = keyring.worker;
    QMetaObject::invokeMethod(
        worker, [worker, request, reply] { worker->run(request, reply); }, Qt::QueuedConnection);
    return true;
}

} // namespace quorvane
