#pragma once

#include <QString>

namespace quorvane {

// The per-user autostart entry "quorvane" (an XDG autostart desktop file).

// The program the entry starts for the program at `programPath`: the stable launcher
// "<prefix>/bin/quorvane" when the program runs from "<prefix>/lib/quorvane", that launcher leads
// to it and nobody but the user or the system may change it (an installed client, whose private
// folder a package removal takes away while the launcher goes with it); otherwise the program
// itself (a self-contained folder).
QString autostartProgramFor(const QString& programPath);

// The program the entry starts, exactly as stored; empty when there is no entry or the desktop
// has switched it off (Hidden=true, X-GNOME-Autostart-enabled=false), as the autostart rules read it.
QString readAutostartCommand();

// The text the entry stores to start the program at `programPath`: autostartProgramFor of it,
// quoted only when the path needs it.
QString autostartCommandFor(const QString& programPath);

// Writes the entry for the program: Exec starts it as autostartCommandFor says, and TryExec names
// the same file, so that a desktop starts nothing once the program is gone. False when it could
// not be written.
bool writeAutostartEntry(const QString& programPath);

// Brings an entry that is on (present, and not switched off by the desktop) up to date for the
// program at `programPath`: one that starts the program by its own path where a launcher should,
// or lacks TryExec, is written anew. An entry that is off, one that starts another program, or
// none at all is left as it is: this never switches autostart on. True when it was written.
bool renewAutostartEntry(const QString& programPath);

// Removes the entry; a missing entry is not an error.
void removeAutostartEntry();

} // namespace quorvane
