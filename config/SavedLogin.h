#pragma once

#include <QString>

namespace quorvane {

// How the user signs in: with an account of the service (its e-mail address) or with a microblog
// account. quorvane.ini's user_type stores them as 0 and 1; any other number reads as an account.
enum class AccountKind
{
    Account,
    Microblog,
};

inline int storedAccountKind(AccountKind kind)
{
    return kind == AccountKind::Microblog ? 1 : 0;
}

inline AccountKind accountKindFromStored(int stored)
{
    return stored == 1 ? AccountKind::Microblog : AccountKind::Account;
}

// The saved login; the password here is plain text.
struct SavedLogin
{
    QString userName;
    QString password;
    bool rememberPass = true;
    bool autoLogin = true;
    AccountKind accountKind = AccountKind::Account;
};

} // namespace quorvane
