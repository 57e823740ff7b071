#pragma once

#include <QString>

namespace quorvane {

class HttpClient;
class SelfUpdate;

// What a client installed by the system's package manager does instead of updating itself: it
// tells the user once about each newer version on the download server and downloads nothing.

// Fetches the version file of `update`'s download server with `http`; the version (its first 18
// characters) when it is newer than this client and is not `announcedVersion`, the one the user
// was last told about, else empty.
QString versionToAnnounce(HttpClient& http, const SelfUpdate& update, const QString& announcedVersion);

// "发现有更新的版本 <version>\n请通过系统的软件更新安装。", followed by the description of the
// new version when the download server has one.
QString versionAnnouncement(const QString& version, const QString& description);

} // namespace quorvane
