#pragma once

#include "app/Client.h"
#include "webhost/LocalWebWindows.h"

namespace quorvane {

// The options with the client's windows that show pages in the test's own process, where the
// test can reach them, told of the options' tray and discard delay. Like the web host, they take
// the configuration's application server and data folder for the process's pages.
ClientOptions withLocalWindows(ClientOptions options);

// The windows of a client made with withLocalWindows.
LocalWebWindows& localWindows(const Client& client);

} // namespace quorvane
