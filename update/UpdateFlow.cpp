#include "update/UpdateFlow.h"

#include "config/ConfigStore.h"
#include "server/HttpClient.h"
#include "update/SelfUpdate.h"
#include "update/VersionAnnouncement.h"

#include <QDebug>

#include <exception>

namespace quorvane {

UpdateFlow::UpdateFlow(UpdateThread& thread, ConfigStore& config, UpdateOptions options)
    : m_thread(thread), m_config(config), m_options(std::move(options))
{
}

UpdateFlow::~UpdateFlow() = default;

QString UpdateFlow::updatePrompt(const QString& description)
{
    return QStringLiteral("发现有更新的版本\n要立刻升级吗?\n\n相关更新为:\n") + description;
}

UpdateFlow::Outcome UpdateFlow::check()
{
    if (m_options.packageManaged) {
        try {
            announceVersion();
        } catch (const std::exception& failure) {
            qWarning() << "Version check failed:" << failure.what();
        }
        return Outcome::NothingNew;
    }
    bool newer = false;
    try {
        newer = checkVersion();
    } catch (const std::exception& failure) {
        // A package file that cannot be made must not end the polling: the check is simply
        // tried again at the next interval.
        qWarning() << "Version check failed:" << failure.what();
    }
    if (!newer || m_thread.stopRequested())
        return Outcome::NothingNew;
    switch (askForUpdate(updatePrompt(getVersionDescription()))) {
    case Answer::Yes:
        return applyPendingUpgrade() ? Outcome::HandedOver : Outcome::NothingNew;
    case Answer::No:
        return Outcome::Declined;
    case Answer::None:
        break;
    }
    return Outcome::NothingNew;
}

void UpdateFlow::prepareUpgrade(SelfUpdate& upgrade)
{
    if (!m_options.applicationDir.isEmpty())
        upgrade.setApplicationDir(m_options.applicationDir);
    if (m_options.trustedKey)
        upgrade.setTrustedKey(*m_options.trustedKey);
    // The box of a package that does not unpack is a window: it is shown on the user-interface
    // thread while this thread waits, and a stop does not wait for the user to close it.
    const auto showBox = [this](const QString& message) {
        m_thread.handOver([this, message] { emit noticeRaised(message); });
    };
    upgrade.setUnpackFailureReport(showBox);
    upgrade.setNoticeReport(showBox);
    upgrade.setAbortFlag(m_thread.abortFlag());
}

bool UpdateFlow::checkVersion()
{
    SelfUpdate upgrade(m_config.getConfigDir(), m_config.getDownUrl());
    prepareUpgrade(upgrade);
    HttpClient http(SelfUpdate::versionLimits());
    const auto versionRequest = m_thread.track(http);
    const QString version = upgrade.fetchVersion(http);
    if (!SelfUpdate::isNewerVersion(version))
        return false;
    // The package goes through a client of its own, registered so that a stop cuts the download
    // short instead of waiting for it.
    HttpClient packageHttp(SelfUpdate::packageLimits());
    const auto packageRequest = m_thread.track(packageHttp);
    // Offered only once the package is downloaded, checked and unpacked.
    return upgrade.stageUpgrade(http, packageHttp, version);
}

void UpdateFlow::announceVersion()
{
    QString version;
    {
        HttpClient http(SelfUpdate::versionLimits());
        const auto request = m_thread.track(http);
        version = versionToAnnounce(http, SelfUpdate(m_config.getConfigDir(), m_config.getDownUrl()),
                                    m_config.getAnnouncedVersion());
    }
    if (version.isEmpty() || m_thread.stopRequested())
        return;
    const QString text = versionAnnouncement(version, getVersionDescription());
    const bool shown = m_thread.handOver([this, text] { emit versionAnnounced(text); });
    // A notice cut short by the end of the client is shown again at the next start.
    if (shown)
        m_config.setAnnouncedVersion(version);
}

QString UpdateFlow::getVersionDescription()
{
    SelfUpdate upgrade(m_config.getConfigDir(), m_config.getDownUrl());
    HttpClient http(SelfUpdate::versionLimits());
    const auto request = m_thread.track(http);
    return upgrade.fetchVersionDesc(http);
}

UpdateFlow::Answer UpdateFlow::askForUpdate(const QString& prompt)
{
    auto answer = std::make_shared<std::atomic<Answer>>(Answer::None);
    const bool asked = m_thread.handOver([this, prompt, answer] {
        Answer given = Answer::None;
        emit updateOffered(prompt, given);
        *answer = given;
    });
    return asked ? answer->load() : Answer::None;
}

bool UpdateFlow::applyPendingUpgrade()
{
    try {
        SelfUpdate upgrade(m_config.getConfigDir(), m_config.getDownUrl());
        prepareUpgrade(upgrade);
        return upgrade.applyPendingUpgrade();
    } catch (const std::exception& failure) {
        qWarning() << "Update not handed over:" << failure.what();
        return false;
    }
}

} // namespace quorvane
