#include "config/DebugLog.h"
#include "tests/support/TempProfile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvane {

namespace {

TEST(WriteDebugLog, AppendsTwoLinesPerCallInTheDataFolder)
{
    TempProfile profile;
    const QString log = profile.dataHome() + QStringLiteral("/quorvane/debug.txt");
    EXPECT_EQ(debugLogFile(), log);
    TempProfile::writeFile(log, "earlier\r\n");
    writeDebugLog("Error on longin:first");
    writeDebugLog("");
    // Never in whatever folder the client was started from (the home folder, when autostarted).
    EXPECT_FALSE(QFile::exists(profile.workDir() + QStringLiteral("/debug.txt")));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6); // five lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "earlier\r");
    EXPECT_FALSE(lines[1].trimmed().isEmpty()); // the date and time
    EXPECT_EQ(lines[2], "Error on longin:first\r");
    EXPECT_EQ(lines[4], "\r");
}

TEST(WriteDebugLog, IsTheUsersAloneAndNeverWrittenThroughALink)
{
    TempProfile profile;
    const QString log = profile.dataHome() + QStringLiteral("/quorvane/debug.txt");
    const mode_t mask = umask(022);
    writeDebugLog("first");
    umask(mask);
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(log).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A link in its place is not followed.
    QFile::remove(log);
    const QString elsewhere = profile.root() + QStringLiteral("/elsewhere.txt");
    TempProfile::writeFile(elsewhere, "untouched");
    ASSERT_TRUE(QFile::link(elsewhere, log));
    EXPECT_NO_THROW(writeDebugLog("message"));
    EXPECT_EQ(TempProfile::readFile(elsewhere), QStringLiteral("untouched"));

    // A folder in its place: nothing is written, nothing is raised.
    QFile::remove(log);
    QDir().mkdir(log);
    EXPECT_NO_THROW(writeDebugLog("message"));
}

} // namespace

} // namespace quorvane
