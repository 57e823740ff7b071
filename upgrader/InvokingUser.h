#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace quorvane {

// When the client starts the updater with elevated rights (pkexec), the updater runs as root in
// a bare environment; what it does for the user who asked, it does as that user.

// A user account as the updater needs it to act for that user.
struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray name;
    QByteArray home;
};

// The account of user `uid`; false when there is none.
bool lookUpAccount(int uid, Account& account);

// The user who started the updater through pkexec, or -1 when it runs with the user's own rights.
int invokingUserThroughPkexec();

// The client's data folder of user `uid` ("quorvane" in the XDG data home), or this process's own
// for -1. pkexec passes none of the user's XDG variables, so another user's is the one below the
// home folder that the XDG rules give by default. Empty when the user has no account.
QString clientDataFolderOf(int uid);

// Writes `content` to the file `name` in `folder` with the rights of user `uid` (this process's own
// for -1), replaced in one step, mode 0600, never through a link. The folder must be a real folder
// (not a link) that the user owns and nobody else may write. Empty on success, otherwise why not.
QString writePrivateFileAsUser(const QString& folder, const QString& name, const QByteArray& content,
                               int uid);

// Removes the folder `path` and everything below it with the rights of user `uid` only.
void removeFolderAsUser(const QString& path, int uid);

} // namespace quorvane
