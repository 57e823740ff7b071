#include "upgrader/PackageCopy.h"
#include "platform/PrivateFiles.h"
#include "tests/support/TempProfile.h"
#include "tests/upgrader/FileEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr qint64 kLimit = 1000;

// A staged package in a private folder of this user's, and the updater's copy of it beside it.
class PackageCopyTest : public ::testing::Test
{
protected:
    PackageCopyTest()
    {
        ensurePrivateFolder(staging());
        ensurePrivateFolder(work());
    }

    QString staging() const { return m_profile.root() + QStringLiteral("/staging"); }
    QString work() const { return m_profile.root() + QStringLiteral("/work"); }
    QString staged() const { return staging() + QStringLiteral("/quorvane_upgrade.cab"); }
    QString copy() const { return work() + QStringLiteral("/quorvane_upgrade.cab"); }

    void stage(qint64 size) const
    {
        TempProfile::writeFile(staged(), QByteArray(size, 'c'));
        chmod(QFile::encodeName(staged()).constData(), 0600);
    }

    static void append(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(data);
    }

    TempProfile m_profile;
};

// What is judged at the opening is refused before a byte of it is read.
TEST_F(PackageCopyTest, JudgesTheStagedFileBeforeReadingIt)
{
    const struct
    {
        const char* what;
        std::function<void()> spoil;
        bool refused;
    } cases[] = {
        {"as large as a package may be", [] {}, false},
        {"one byte larger", [&] { append(staged(), "c"); }, true},
        {"a sparse file far larger", [&] { ASSERT_TRUE(QFile::resize(staged(), qint64(1) << 32)); }, true},
        {"a link to a file of the user's",
         [&] {
             QFile::rename(staged(), staging() + QStringLiteral("/elsewhere"));
             QFile::link(staging() + QStringLiteral("/elsewhere"), staged());
         },
         true},
        {"a second name",
         [&] {
             ASSERT_EQ(::link(QFile::encodeName(staged()).constData(),
                              QFile::encodeName(staging() + QStringLiteral("/second")).constData()),
                       0);
         },
         true},
        {"others may write it", [&] { chmod(QFile::encodeName(staged()).constData(), 0622); }, true},
        {"in a folder others may write", [&] { chmod(QFile::encodeName(staging()).constData(), 0777); },
         true},
        {"a FIFO",
         [&] {
             QFile::remove(staged());
             mkfifo(QFile::encodeName(staged()).constData(), 0600);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(staging()).removeRecursively();
        QFile::remove(copy());
        ensurePrivateFolder(staging());
        stage(kLimit);
        c.spoil();
        FileEvents events;
        if (QFileInfo(staged()).isFile()) {
            ASSERT_TRUE(events.watch(staged()));
        }

        PackageCopy package(staged(), currentUserId(), kLimit);
        EXPECT_EQ(package.error().isEmpty(), !c.refused) << package.error().toStdString();
        EXPECT_EQ(package.copyTo(copy()), !c.refused) << package.error().toStdString();
        if (c.refused) {
            EXPECT_FALSE(QFileInfo::exists(copy()));
            EXPECT_EQ(events.take().join(QLatin1Char('\n')).toStdString(), "");
        } else {
            EXPECT_EQ(TempProfile::readFile(copy()).toLatin1(), QByteArray(kLimit, 'c'));
            struct stat info
            {
            };
            ASSERT_EQ(stat(QFile::encodeName(copy()).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
        }
        chmod(QFile::encodeName(staging()).constData(), 0700);
    }
}

// The copy reads the bytes judged and no more: a file that changed its size after the opening
// is refused, and no copy stays.
TEST_F(PackageCopyTest, AFileThatChangesItsSizeIsRefused)
{
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"grew past the limit", [&] { append(staged(), QByteArray(2 * kLimit, 'x')); }},
        {"grew by a byte", [&] { append(staged(), "x"); }},
        {"became shorter", [&] { ASSERT_TRUE(QFile::resize(staged(), 10)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(copy());
        stage(100);
        PackageCopy package(staged(), currentUserId(), kLimit);
        ASSERT_EQ(package.error(), QString());
        c.change();
        EXPECT_FALSE(package.copyTo(copy()));
        EXPECT_FALSE(package.error().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copy()));
    }
}

// The copy is a new file: whatever has its name already (a link planted there included) stays.
TEST_F(PackageCopyTest, TheCopyIsNeverAnExistingFile)
{
    const QString elsewhere = m_profile.root() + QStringLiteral("/elsewhere");
    TempProfile::writeFile(elsewhere, "untouched");
    ASSERT_TRUE(QFile::link(elsewhere, copy()));
    stage(100);
    PackageCopy package(staged(), currentUserId(), kLimit);
    EXPECT_FALSE(package.copyTo(copy()));
    EXPECT_EQ(TempProfile::readFile(elsewhere), QStringLiteral("untouched"));
}

} // namespace

} // namespace quorvane
