#include "tests/support/SavedLogin.h"

#include "config/ConfigStore.h"
#include "config/DataFolder.h"

namespace quorvane {

void saveLogin(const QString& userName, const QString& password, bool rememberPass, bool autoLogin,
               AccountKind kind)
{
    SavedLogin info;
    info.userName = userName;
    info.password = password;
    info.rememberPass = rememberPass;
    info.autoLogin = autoLogin;
    info.accountKind = kind;
    ConfigStore(userDataFolder()).saveConfigInfo(info);
}

} // namespace quorvane
