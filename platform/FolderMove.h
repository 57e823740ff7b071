#pragma once

#include <QString>

namespace quorvane {

// Moves this user's folder `from` to `to` in one step, for data that has found a new place: only
// a real folder (not a link) that the user owns, in a folder that no other user may write (so that
// nobody else can have put it there or swap it on the way), and only to a name where nothing is
// yet (nothing is overwritten, nothing merged). Nothing is copied: a folder on another file system
// stays where it is. True when it was moved.
bool moveOwnFolder(const QString& from, const QString& to);

// Removes the folder `path` when it is a real, empty folder of this user's; anything else stays.
void removeEmptyOwnFolder(const QString& path);

} // namespace quorvane
