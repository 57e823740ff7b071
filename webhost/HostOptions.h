#pragma once

#include "webhost/WebWindowsOptions.h"

#include <QStringList>

namespace quorvane {

// The resident's settings for the web host's windows, as command-line options: the page discard
// delay of the hidden main window ("--page-discard-ms=N").
QStringList hostArguments(const WebWindowsOptions& options);
WebWindowsOptions hostOptionsFrom(const QStringList& arguments);

} // namespace quorvane
