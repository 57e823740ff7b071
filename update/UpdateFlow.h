#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class HttpClient;
class ConfigStore;
class SelfUpdate;

// What the update flow needs of the background thread it runs on.
class UpdateThread
{
public:
    virtual ~UpdateThread() = default;
    // Runs `work` on the user-interface thread and waits until it has run, been dropped or the
    // thread is asked to stop; true when it ran to its end.
    virtual bool handOver(std::function<void()> work) = 0;
    virtual bool stopRequested() const = 0;
    // Keeps `http` where a stop aborts it, until the returned guard goes.
    virtual std::shared_ptr<void> track(HttpClient& http) = 0;
    // Set once the thread is asked to stop.
    virtual const std::atomic<bool>* abortFlag() const = 0;
};

struct UpdateOptions
{
    // The folder of the updater program; the running executable's folder when empty.
    QString applicationDir;
    // The key update packages must be signed with; the one built into the client when unset.
    std::optional<QString> trustedKey;
    // The system's package manager owns the client's files: a newer version is only told of,
    // once per version, and nothing is downloaded, staged or installed.
    bool packageManaged = false;
};

// The client's self-update, run by the polling thread now and then: it asks the download server
// for a newer client, downloads, checks and stages its package, asks the user, and hands over to
// the updater (a packaged client only tells of the newer version). What the user sees it asks for
// with signals, emitted on the user-interface thread while the polling thread waits; the client
// connects them to its windows (showUpdatePromptsIn).
class UpdateFlow final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateFlow)

public:
    enum class Outcome
    {
        NothingNew, // or the check failed; it is tried again later
        Declined,   // the user said No: no further checks in this run
        HandedOver, // the updater runs: the client must end
    };

    // The user's answer to the update prompt.
    enum class Answer
    {
        Yes,
        No,
        None // no answer: the thread is stopping, or nobody asked the user
    };

    // Create it on the user-interface thread; `thread` and `config` must outlive it.
    UpdateFlow(UpdateThread& thread, ConfigStore& config, UpdateOptions options);
    ~UpdateFlow() override;

    // One check, on the polling thread.
    Outcome check();

    // The update prompt: "发现有更新的版本\n要立刻升级吗?\n\n相关更新为:\n" + description.
    static QString updatePrompt(const QString& description);

signals:
    // A newer version is staged: the user is asked `prompt` and sets `answer`.
    void updateOffered(const QString& prompt, quorvane::UpdateFlow::Answer& answer);
    // A box with one OK button: a package that did not unpack, or a notice of the update's own.
    void noticeRaised(const QString& message);
    // A packaged client's word of a newer version (`text`, with an OK button).
    void versionAnnounced(const QString& text);

private:
    bool checkVersion();
    void announceVersion();
    QString getVersionDescription();
    Answer askForUpdate(const QString& prompt);
    bool applyPendingUpgrade();
    void prepareUpgrade(SelfUpdate& upgrade);

    UpdateThread& m_thread;
    ConfigStore& m_config;
    UpdateOptions m_options;
};

} // namespace quorvane
