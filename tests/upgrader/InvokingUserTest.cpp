#include "upgrader/InvokingUser.h"
#include "tests/support/TempProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

const QString kName = QStringLiteral("upgrade-rolled-back.txt");

struct stat statOf(const QString& path)
{
    struct stat info
    {
    };
    lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Root writes the rolled-back version for a user into a folder that user controls. Another local
// user must not be able to make it write anywhere else, nor the user anywhere the user could not
// write themselves: the folder must be the user's own and closed to others, nothing is followed
// through a link, and the file is written with the user's rights.
TEST(InvokingUser, WritesAFileForTheUserOnlyWhereTheUserMay)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    TempProfile profile;
    chmod(QFile::encodeName(profile.root()).constData(), 0755);
    const QString folder = profile.root() + QStringLiteral("/data/quorvane");
    const QString target = folder + QLatin1Char('/') + kName;
    // A file of root's that a link may point at.
    const QString elsewhere = profile.root() + QStringLiteral("/elsewhere");
    const auto own = [](const QString& path, uid_t uid, mode_t mode) {
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), uid, uid_t(-1)), 0);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        bool written;
    } cases[] = {
        {"the user's own folder", [&] { own(folder, user, 0700); }, true},
        {"a folder of another user's", [&] { own(folder, 12345, 0777); }, false},
        {"a folder of root's", [&] { own(folder, 0, 0755); }, false},
        {"a folder of the user's that others may write", [&] { own(folder, user, 0777); }, false},
        {"a folder the group may write", [&] { own(folder, user, 0770); }, false},
        {"a folder of the user's that the user may not write (root could)", [&] { own(folder, user, 0500); },
         false},
        {"a link in place of the folder",
         [&] {
             const QString real = profile.root() + QStringLiteral("/data/real");
             QDir().mkpath(real);
             own(real, user, 0700);
             QDir(folder).removeRecursively();
             ASSERT_TRUE(QFile::link(real, folder));
         },
         false},
        {"no folder", [&] { QDir(folder).removeRecursively(); }, false},
        {"a link in place of the file",
         [&] {
             own(folder, user, 0700);
             ASSERT_TRUE(QFile::link(elsewhere, target));
         },
         true},
        {"a link in place of the file being written",
         [&] {
             own(folder, user, 0700);
             ASSERT_TRUE(QFile::link(elsewhere, target + QStringLiteral(".part")));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder);
        QDir(profile.root() + QStringLiteral("/data")).removeRecursively();
        QDir().mkpath(folder);
        TempProfile::writeFile(elsewhere, "root's");
        c.arrange();

        const QString error = writePrivateFileAsUser(folder, kName, "99.00.201205281430\n", int(user));
        EXPECT_EQ(error.isEmpty(), c.written) << error.toStdString();
        EXPECT_EQ(TempProfile::readFile(elsewhere), QStringLiteral("root's"));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
        const struct stat written = statOf(target);
        if (c.written) {
            EXPECT_TRUE(S_ISREG(written.st_mode));
            EXPECT_EQ(written.st_uid, user);
            EXPECT_EQ(written.st_gid, group);
            EXPECT_EQ(written.st_mode & 07777, mode_t(0600));
            EXPECT_EQ(TempProfile::readFile(target), QStringLiteral("99.00.201205281430\n"));
        } else {
            EXPECT_FALSE(S_ISREG(written.st_mode));
        }
        EXPECT_FALSE(QFileInfo::exists(profile.root() + QStringLiteral("/data/real/") + kName));
    }
}

// With the user's own rights (no pkexec), the same rules hold for this process's user.
TEST(InvokingUser, WritesAFileWithItsOwnRightsToo)
{
    TempProfile profile;
    const QString folder = profile.dataHome() + QStringLiteral("/quorvane");
    QDir().mkpath(folder);
    chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(clientDataFolderOf(-1), folder);
    EXPECT_EQ(writePrivateFileAsUser(folder, kName, "v\n", -1), QString());
    EXPECT_EQ(TempProfile::readFile(folder + QLatin1Char('/') + kName), QStringLiteral("v\n"));
    EXPECT_EQ(statOf(folder + QLatin1Char('/') + kName).st_mode & 07777, mode_t(0600));

    chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_FALSE(writePrivateFileAsUser(folder, kName, "w\n", -1).isEmpty());
    EXPECT_EQ(TempProfile::readFile(folder + QLatin1Char('/') + kName), QStringLiteral("v\n"));
}

} // namespace

} // namespace quorvane
