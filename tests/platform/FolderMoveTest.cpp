#include "platform/FolderMove.h"
#include "tests/support/FileTree.h"
#include "tests/support/TempProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Data that found a new place moves there once, and only when nobody else can have put it where
// it was: what another user planted must not end up in the user's own folder.
TEST(FolderMove, OnlyARealFolderOfTheUsersMovesAndNothingIsOverwritten)
{
    const struct
    {
        const char* what;
        // Makes the folder to move (or what stands in its place) at `from`, below `root`.
        std::function<void(const QString& root, const QString& from)> make;
        bool moved;
        bool needsRoot = false;
    } cases[] = {
        {"a folder of the user's",
         [](const QString&, const QString& from) {
             TempProfile::writeFile(from + QStringLiteral("/quorvane/user_prefs.json"), "old");
         },
         true},
        {"a link to a folder of the user's",
         [](const QString& root, const QString& from) {
             TempProfile::writeFile(root + QStringLiteral("/elsewhere/quorvane/user_prefs.json"), "old");
             QFile::link(root + QStringLiteral("/elsewhere"), from);
         },
         false},
        {"a file", [](const QString&, const QString& from) { TempProfile::writeFile(from, "old"); }, false},
        {"nothing", [](const QString&, const QString&) {}, false},
        {"a folder in a folder others may write",
         [](const QString&, const QString& from) {
             TempProfile::writeFile(from + QStringLiteral("/quorvane/user_prefs.json"), "old");
             chmod(encoded(QFileInfo(from).absolutePath()).constData(), 0777);
         },
         false},
        {"a folder another user made",
         [](const QString&, const QString& from) {
             TempProfile::writeFile(from + QStringLiteral("/quorvane/user_prefs.json"), "old");
             EXPECT_EQ(chown(encoded(from).constData(), 12345, 12345), 0);
         },
         false, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;
        SCOPED_TRACE(c.what);
        TempProfile profile;
        const QString from = profile.root() + QStringLiteral("/Old/QtWebEngine");
        const QString to = profile.root() + QStringLiteral("/new/QtWebEngine");
        QDir().mkpath(QFileInfo(from).absolutePath());
        QDir().mkpath(QFileInfo(to).absolutePath());
        c.make(profile.root(), from);
        const QStringList before = tree(from);

        EXPECT_EQ(moveOwnFolder(from, to), c.moved);
        if (c.moved) {
            EXPECT_FALSE(QFileInfo::exists(from));
            EXPECT_EQ(tree(to), before);
            EXPECT_EQ(readBytes(to + QStringLiteral("/quorvane/user_prefs.json")), "old");
        } else {
            EXPECT_FALSE(QFileInfo(to).isSymLink());
            EXPECT_FALSE(QFileInfo::exists(to));
            EXPECT_EQ(tree(from), before);
        }
    }
}

TEST(FolderMove, AFolderAlreadyInItsNewPlaceIsNeitherReplacedNorMerged)
{
    TempProfile profile;
    const QString from = profile.root() + QStringLiteral("/Old/QtWebEngine");
    const QString to = profile.root() + QStringLiteral("/new/QtWebEngine");
    TempProfile::writeFile(from + QStringLiteral("/quorvane/user_prefs.json"), "old");
    TempProfile::writeFile(to + QStringLiteral("/quorvane/user_prefs.json"), "new");
    EXPECT_FALSE(moveOwnFolder(from, to));
    EXPECT_EQ(readBytes(to + QStringLiteral("/quorvane/user_prefs.json")), "new");
    EXPECT_EQ(readBytes(from + QStringLiteral("/quorvane/user_prefs.json")), "old");
    EXPECT_EQ(tree(to),
              QStringList({QStringLiteral("quorvane"), QStringLiteral("quorvane/user_prefs.json")}));
}

TEST(FolderMove, OnlyAnEmptyFolderOfTheUsersIsRemoved)
{
    const struct
    {
        const char* what;
        std::function<void(const QString& root, const QString& path)> make;
        bool removed;
    } cases[] = {
        {"an empty folder", [](const QString&, const QString& path) { QDir().mkpath(path); }, true},
        {"a folder with a file",
         [](const QString&, const QString& path) {
             TempProfile::writeFile(path + QStringLiteral("/f"), "x");
         },
         false},
        {"a link to an empty folder",
         [](const QString& root, const QString& path) {
             QDir().mkpath(root + QStringLiteral("/empty"));
             QFile::link(root + QStringLiteral("/empty"), path);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProfile profile;
        const QString path = profile.root() + QStringLiteral("/Quorvane");
        c.make(profile.root(), path);
        removeEmptyOwnFolder(path);
        const bool stays = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
        EXPECT_EQ(stays, !c.removed);
    }
}

} // namespace

} // namespace quorvane
