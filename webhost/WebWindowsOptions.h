#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace quorvane {

// What the windows that show pages may be told besides the defaults.
struct WebWindowsOptions
{
    // Whether the desktop has a tray (asked at each use); the system's answer when empty.
    std::function<bool()> trayAvailable;
    // How long the hidden main window's page rests before it is discarded; an hour when empty.
    std::optional<std::chrono::milliseconds> hiddenPageDiscardDelay;
};

} // namespace quorvane
