#pragma once

#include <QUrl>

namespace quorvane {

// An http or https address with a host.
bool isWebAddress(const QUrl& url);

// Whether both are web addresses of one origin: scheme, host and port (the scheme's own when none
// is given).
bool sameWebOrigin(const QUrl& first, const QUrl& second);

} // namespace quorvane
