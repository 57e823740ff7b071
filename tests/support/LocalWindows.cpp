#include "tests/support/LocalWindows.h"

#include "config/ConfigStore.h"
#include "ui/web/BrowserProfile.h"
#include "ui/web/PageOrigin.h"

namespace quorvane {

ClientOptions withLocalWindows(ClientOptions options)
{
    if (!options.webWindows) {
        options.webWindows = [](const ClientOptions& given, const ConfigStore& config) {
            // What the web host learns from its greeting.
            setApplicationUrl(config.getAppUrl());
            setBrowserDataFolder(config.getConfigDir());
            return std::make_unique<LocalWebWindows>(
                WebWindowsOptions{given.trayAvailable, given.hiddenPageDiscardDelay});
        };
    }
    return options;
}

LocalWebWindows& localWindows(const Client& client)
{
    return static_cast<LocalWebWindows&>(client.webWindows());
}

} // namespace quorvane
