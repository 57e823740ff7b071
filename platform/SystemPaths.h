#pragma once

#include <QString>

namespace quorvane {

// Every folder the client uses comes from here, so a test isolates itself by pointing
// the XDG variables and TMPDIR at a temporary folder.

// The user's local application-data folder (XDG data home); empty when the system cannot tell.
QString localAppDataDir();

// The folder for temporary files, without a trailing separator.
QString tempDir();

// The per-user runtime folder that holds the single-instance lock and its request channel, by
// runtimeDirOf for this user, the session's XDG_RUNTIME_DIR and the cache folder; the client's own
// folder is made private when it is the one taken.
QString runtimeDir();

// The rule that picks the runtime folder of user `uid`'s client: the session's runtime folder
// `sessionDir` when it is an absolute path to a real folder (not a link) that the user owns and
// nobody else may enter, otherwise the client's own folder below the user's cache folder
// (ownRuntimeDir). The client asks it for itself; the updater, which acts for a user, finds that
// user's lock by it. Nothing is made.
QString runtimeDirOf(uint uid, const QString& sessionDir, const QString& cacheDir);

// The client's own runtime folder below the cache folder `cacheDir`: "<cacheDir>/quorvane/runtime".
QString ownRuntimeDir(const QString& cacheDir);

// The user's cache folder (XDG cache home), below which updates are staged.
QString cacheDir();

// The user's configuration home (XDG config home), which holds the autostart folder.
QString configHomeDir();

// Full path of the running executable, and the folder that holds it.
QString executablePath();
QString appDir();

} // namespace quorvane
