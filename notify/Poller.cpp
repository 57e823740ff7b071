#include "notify/Poller.h"

#include "notify/PollClock.h"
#include "server/HttpClient.h"
#include "server/Session.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace quorvane {

// What the polling thread and its controller share: the stop request, the running requests that a
// stop aborts, and the completion of hand-overs. Hand-overs keep it alive after the thread object
// is gone.
struct Poller::WaitState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool polling = false;
    std::vector<HttpClient*> requests;
    // Read without the lock by an unpacking, a signature check or a wait for the updater.
    std::atomic<bool> abort = false;
};

// Registers an HTTP client of the self-update for the time of its requests, so that Stop can
// abort them.
class Poller::ActiveRequest final
{
public:
    ActiveRequest(WaitState& wait, HttpClient& http) : m_wait(wait), m_http(http)
    {
        std::lock_guard lock(m_wait.mutex);
        if (m_wait.stop)
            m_http.abort();
        m_wait.requests.push_back(&m_http);
    }

    ~ActiveRequest()
    {
        std::lock_guard lock(m_wait.mutex);
        m_wait.requests.erase(std::remove(m_wait.requests.begin(), m_wait.requests.end(), &m_http),
                              m_wait.requests.end());
    }

    ActiveRequest(const ActiveRequest&) = delete;
    ActiveRequest& operator=(const ActiveRequest&) = delete;

private:
    WaitState& m_wait;
    HttpClient& m_http;
};

Poller::Poller(Session& session, ConfigStore& config, PollerOptions options)
    : m_session(session), m_interval(options.interval),
      m_clock(options.clock ? std::move(options.clock) : std::make_shared<SystemPollClock>()),
      m_wait(std::make_shared<WaitState>()),
      m_updates(
          std::make_unique<UpdateFlow>(static_cast<UpdateThread&>(*this), config, std::move(options.update)))
{
}

Poller::~Poller()
{
    stop();
}

void Poller::start()
{
    if (m_worker.joinable())
        return;
    m_running = true;
    m_worker = std::thread([this] { run(); });
}

void Poller::stop()
{
    {
        std::lock_guard lock(m_wait->mutex);
        m_wait->stop = true;
        m_wait->abort = true;
        for (HttpClient* http : m_wait->requests)
            http->abort();
        // Nothing may run against the session once the client ends; a poll waiting for the
        // server would hold up the end by its whole time limit.
        if (m_wait->polling)
            m_session.abortRequests();
    }
    m_wait->changed.notify_all();
    m_clock->interrupt();
    if (!m_worker.joinable())
        return;
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach();
    else
        m_worker.join();
}

void Poller::pollNow()
{
    m_clock->wake();
}

void Poller::checkSession()
{
    m_checkSession = true;
    pollNow();
}

bool Poller::stopRequested() const
{
    std::lock_guard lock(m_wait->mutex);
    return m_wait->stop;
}

void Poller::run()
{
    try {
        execute();
    } catch (const std::exception& failure) {
        qWarning() << "Polling thread ended:" << failure.what();
    }
    m_running = false;
}

void Poller::execute()
{
    PollSchedule schedule(m_interval, m_clock->now());
    while (!stopRequested()) {
        if (!m_paused) {
            if (schedule.versionCheckDue(m_clock->now()) && versionCheck(schedule))
                return;
            poll();
        } else if (m_checkSession.exchange(false)) {
            // A poll now could bring a second notification over the one on screen.
            syncSessionCheckPassed();
        }
        m_clock->sleep(m_interval);
    }
}

bool Poller::versionCheck(PollSchedule& schedule)
{
    schedule.versionCheckStarted();
    const UpdateFlow::Outcome outcome = m_updates->check();
    if (outcome == UpdateFlow::Outcome::HandedOver) {
        syncExit();
        return true;
    }
    if (outcome == UpdateFlow::Outcome::Declined)
        schedule.decline();
    schedule.versionCheckEnded(m_clock->now());
    return false;
}

std::shared_ptr<void> Poller::track(HttpClient& http)
{
    return std::make_shared<ActiveRequest>(*m_wait, http);
}

const std::atomic<bool>* Poller::abortFlag() const
{
    return &m_wait->abort;
}

void Poller::poll()
{
    {
        std::lock_guard lock(m_wait->mutex);
        if (m_wait->stop)
            return;
        m_wait->polling = true;
    }
    std::optional<Reply> information;
    bool sessionRefused = false;
    const bool checking = m_checkSession.exchange(false);
    try {
        Reply reply = m_session.getInformationList();
        // The server answers a poll of a session it does not know (any more) with a refusal;
        // one alone may be a hiccup, two in a row mean the session has ended. When the client
        // asks, because the server is back from an outage or refused a page, one is enough.
        m_refusedPolls = reply.success ? 0 : m_refusedPolls + 1;
        if (m_refusedPolls >= 2 || (checking && !reply.success)) {
            m_refusedPolls = 0;
            sessionRefused = true;
        }
        if (reply.success && reply.url != QLatin1String("0"))
            information = std::move(reply);
    } catch (...) {
        // No network, an error status, a reply that cannot be read: the next cycle polls again.
    }
    {
        std::lock_guard lock(m_wait->mutex);
        m_wait->polling = false;
    }
    if (sessionRefused)
        syncSessionRefused();
    else if (checking)
        syncSessionCheckPassed();
    if (information)
        syncShowInformation(*information);
}

bool Poller::syncSessionRefused()
{
    return handOver([this] { emit sessionRefused(); });
}

bool Poller::syncSessionCheckPassed()
{
    return handOver([this] { emit sessionCheckPassed(); });
}

bool Poller::syncShowInformation(const Reply& information)
{
    return handOver([this, information] { emit notificationArrived(information); });
}

bool Poller::syncExit()
{
    return handOver([this] { emit exitRequested(); });
}

bool Poller::handOver(std::function<void()> work)
{
    if (QThread::currentThread() == thread()) {
        work();
        return true;
    }
    const std::shared_ptr<WaitState> wait = m_wait;
    auto done = std::make_shared<bool>(false); // guarded by wait->mutex
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // Marks the hand-over finished once the call has run, or once it is dropped unrun because
    // the thread object went away first: the last copy of the call lets go of it either way.
    std::shared_ptr<void> finished(nullptr, [wait, done](void*) {
        {
            std::lock_guard lock(wait->mutex);
            *done = true;
        }
        wait->changed.notify_all();
    });
    {
        std::lock_guard lock(wait->mutex);
        if (wait->stop)
            return false;
    }
    QMetaObject::invokeMethod(
        this,
        [work = std::move(work), finished = std::move(finished), ran, wait] {
            // Ordered after the polling thread's preparation of the work by the lock it took
            // before posting. Qt's event queue orders it too, but out of ThreadSanitizer's sight.
            {
                const std::lock_guard lock(wait->mutex);
            }
            try {
                work();
            } catch (const std::exception& failure) {
                qWarning() << "Hand-over of the polling thread failed:" << failure.what();
            }
            *ran = true;
        },
        Qt::QueuedConnection);
    std::unique_lock lock(wait->mutex);
    wait->changed.wait(lock, [&] { return *done || wait->stop; });
    return *done && *ran;
}

} // namespace quorvane
