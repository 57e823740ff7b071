#pragma once

#include <QString>

namespace quorvane {

// Who is signed in, as the main window's title bar shows them.
struct SignedInUser
{
    QString userName;
    // A certified enterprise account has a badge beside its name.
    bool certified = false;
    // An account of the service's own (not a microblog one) has a password the menu can change.
    bool accountLogin = true;

    friend bool operator==(const SignedInUser&, const SignedInUser&) = default;
};

} // namespace quorvane
