#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// Appends two lines to the debug log "debug.txt" in the data folder (beside quorvane.ini, readable
// by the user only): the local date and time, then the message. Returns quietly when the file
// cannot be written.
void writeDebugLog(const QByteArray& message);
// The debug log's path; empty when the system has no data folder.
QString debugLogFile();

} // namespace quorvane
