#pragma once

#include <QString>

class QObject;

namespace quorvane {

class Session;

// Tells the application server of a completed share, off this thread. The server's answer is of
// no interest; a failure to reach it goes to the error display. The report runs on after the
// share window has closed: it belongs to `owner`, whose end cancels it, so `owner` must end before
// `session` does.
void reportShare(Session& session, const QString& shareType, QObject* owner);

} // namespace quorvane
