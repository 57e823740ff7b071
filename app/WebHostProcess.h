#pragma once

#include "webhost/WebWindows.h"
#include "webhost/WebWindowsOptions.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class ChannelMessage;
class ChildChannel;
class ConfigStore;
struct ClientOptions;

// How the resident runs its web host.
struct WebHostSetup
{
    // The web host program; the one beside this program when empty.
    QString program;
    // The application server, whose pages are the client's own, and the data folder, where the
    // browser keeps its profile.
    QString serverAddress;
    QString dataFolder;
    WebWindowsOptions windows;
    // The web host ends once none of its windows has been on screen for this long.
    std::chrono::milliseconds idleEnd{std::chrono::minutes(10)};
    // The main window's last address as it is to be loaded again (with a renewed session's token);
    // the address as it was when empty.
    std::function<QString(const QString&)> freshAddress;
};

// The windows that show pages, in the web host: a process of its own, started while a window needs
// it, over a private channel. The web host starts with prepare() and again whenever a window is
// asked for after it ended. It ends when none of its windows has been on screen for the idle time.
// When it dies unasked it starts again and shows the main window again where it was shown; after
// three deaths within a minute it stops trying (failedForGood) until showMain() is asked for again.
class WebHostProcess final : public WebWindows
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebHostProcess)

public:
    static constexpr int kDeathsBeforeGivingUp = 3;
    static constexpr std::chrono::seconds kDeathWindow{60};

    explicit WebHostProcess(WebHostSetup setup, QObject* parent = nullptr);
    ~WebHostProcess() override;

    void prepare() override;
    void setSignedInUser(const SignedInUser& user) override;
    void showMain(const QString& url) override;
    void navigateMain(const QString& url) override;
    void hideMain() override;
    void retryOfflinePage() override;
    void showNotification(const Reply& notification) override;
    void openFeedback(const QString& url) override;
    void quit() override;
    qint64 foreignMainWindowId() const override;

    bool hostRunning() const;

private:
    // Starts the web host unless it runs; false when it may not (it gave up) or could not.
    bool ensureRunning();
    void send(const ChannelMessage& message);
    void receive(const ChannelMessage& message);
    void hostFinished(bool crashed);
    void restartAfterDeath();
    void endWhenIdle();
    void mainAddressTold(const QString& url);

    WebHostSetup m_setup;
    std::unique_ptr<ChildChannel> m_child;
    QTimer m_idleTimer;
    std::optional<SignedInUser> m_user;
    // Where the main window was last, and whether it is meant to be on screen.
    QString m_mainAddress;
    bool m_mainWanted = false;
    qint64 m_mainWindowId = 0;
    int m_visibleWindows = 0;
    bool m_popupUp = false;
    // The web host was told to quit: its end is no death.
    bool m_quitting = false;
    QList<QElapsedTimer> m_deaths;
    bool m_gaveUp = false;
};

// The web host of a client with these options and this configuration, started at once.
std::unique_ptr<WebWindows> makeWebHostProcess(const ClientOptions& options, const ConfigStore& config,
                                               std::function<QString(const QString&)> freshAddress);

} // namespace quorvane
