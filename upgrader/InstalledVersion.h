#pragma once

#include <QString>

namespace quorvane {

// The version of the installed client, which the updater writes beside the programs at every
// install that came up: a package must be newer than it. An installation without the file (one
// made by hand or by an older updater) has only the updater's own version as its floor.
inline constexpr const char* kInstalledVersionFile = "installed-version.txt";

// The version the file in `appDir` names; empty when there is none. A file the updater cannot have
// written (a link, not a regular file, of another owner than root or this process's, writable by
// others, or not one version) is ignored, and `problem` says why.
QString readInstalledVersion(const QString& appDir, QString* problem);

// Replaces the file in `appDir` in one step with `version` (mode 0644, never through a link).
// Empty on success, otherwise why not.
QString writeInstalledVersion(const QString& appDir, const QString& version);

} // namespace quorvane
