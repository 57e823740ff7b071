#include "platform/Autostart.h"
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

// A place the client may be installed to, below `root`, as a package or `cmake --install` lays it
// out: "<prefix>/lib/quorvane/quorvane_client" and the link "<prefix>/bin/quorvane" to it.
struct InstallTree
{
    QString prefix;
    QString program;
    QString launcher;
};

InstallTree installTree(const QString& root, const QString& prefixName = QStringLiteral("usr"))
{
    InstallTree tree;
    tree.prefix = root + QLatin1Char('/') + prefixName;
    tree.program = tree.prefix + QStringLiteral("/lib/quorvane/quorvane_client");
    tree.launcher = tree.prefix + QStringLiteral("/bin/quorvane");
    TempProfile::writeFile(tree.program, "program");
    QDir().mkpath(tree.prefix + QStringLiteral("/bin"));
    EXPECT_TRUE(QFile::link(QStringLiteral("../lib/quorvane/quorvane_client"), tree.launcher));
    return tree;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Where the autostart entry starts the program from, for each way the program can be installed.
TEST(AutostartProgram, TheLauncherOfAnInstalledProgramElseTheProgramItself)
{
    enum Start
    {
        ByLauncher,
        ByItself
    };
    const struct
    {
        const char* layout;
        // Makes the layout below the folder it is given; gives the program's path.
        std::function<QString(const QString&)> make;
        Start start;
        bool needsRoot = false;
    } cases[] = {
        {"installed below a prefix", [](const QString& root) { return installTree(root).program; },
         ByLauncher},
        {"a prefix whose path has a blank",
         [](const QString& root) { return installTree(root, QStringLiteral("my programs")).program; },
         ByLauncher},
        {"a self-contained folder",
         [](const QString& root) {
             const QString program = root + QStringLiteral("/Quorvane/quorvane_client");
             TempProfile::writeFile(program, "program");
             return program;
         },
         ByItself},
        {"a prefix without the launcher",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             QFile::remove(tree.launcher);
             return tree.program;
         },
         ByItself},
        {"a launcher that leads to another program",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             TempProfile::writeFile(tree.prefix + QStringLiteral("/lib/other/quorvane_client"), "other");
             QFile::remove(tree.launcher);
             QFile::link(QStringLiteral("../lib/other/quorvane_client"), tree.launcher);
             return tree.program;
         },
         ByItself},
        {"a launcher that leads to the program through a second link",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             const QString hop = root + QStringLiteral("/hop");
             QFile::link(tree.program, hop);
             QFile::remove(tree.launcher);
             QFile::link(hop, tree.launcher);
             return tree.program;
         },
         ByItself},
        {"a launcher that is a file of its own",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             QFile::remove(tree.launcher);
             TempProfile::writeFile(tree.launcher, "#!/bin/sh\n");
             return tree.program;
         },
         ByItself},
        {"a launcher folder that others may write",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             chmod(encoded(tree.prefix + QStringLiteral("/bin")).constData(), 0777);
             return tree.program;
         },
         ByItself},
        {"a launcher another user made",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             EXPECT_EQ(lchown(encoded(tree.launcher).constData(), 12345, 12345), 0);
             return tree.program;
         },
         ByItself, true},
        {"a launcher folder of another user's",
         [](const QString& root) {
             const InstallTree tree = installTree(root);
             EXPECT_EQ(chown(encoded(tree.prefix + QStringLiteral("/bin")).constData(), 12345, 12345), 0);
             return tree.program;
         },
         ByItself, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;
        SCOPED_TRACE(c.layout);
        TempProfile profile;
        const QString program = QFileInfo(c.make(profile.root())).canonicalFilePath();
        ASSERT_FALSE(program.isEmpty());
        const QString launcher = QFileInfo(program).absolutePath() + QStringLiteral("/../../bin/quorvane");
        const QString expected = c.start == ByLauncher ? QDir::cleanPath(launcher) : program;
        EXPECT_EQ(autostartProgramFor(program), expected);

        ASSERT_TRUE(writeAutostartEntry(program));
        const QString entry = TempProfile::readFile(profile.autostartFile());
        // Exec starts it (quoted where the path has a blank), and TryExec names the same file: once
        // it is gone, the desktop starts nothing.
        const QString exec =
            expected.contains(QLatin1Char(' ')) ? QLatin1Char('"') + expected + QLatin1Char('"') : expected;
        EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')))
            << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("\nTryExec=") + expected + QLatin1Char('\n')))
            << entry.toStdString();
        EXPECT_EQ(readAutostartCommand(), autostartCommandFor(program));
        EXPECT_EQ(autostartCommandFor(program), exec);
    }
}

TEST(AutostartProgram, APathThatWouldBreakTheEntryIsNotWritten)
{
    TempProfile profile;
    const QString program = profile.root() + QStringLiteral("/odd\nExec=/bin/other/quorvane_client");
    TempProfile::writeFile(program, "program");
    EXPECT_FALSE(writeAutostartEntry(program));
    EXPECT_FALSE(QFile::exists(profile.autostartFile()));
}

// An entry an older client wrote starts the program by its private path and has no TryExec; at
// start it is brought up to date, but only while autostart is on.
TEST(AutostartRenewal, AnOlderEntryIsWrittenAnewOnlyWhileAutostartIsOn)
{
    enum Program
    {
        Installed,     // below a prefix with its launcher
        SelfContained, // in a folder of its own
    };
    enum Outcome
    {
        Renewed,
        Kept
    };
    // "%P" stands for the program's own path, "%L" for its launcher.
    const struct
    {
        const char* entry;
        Program program;
        const char* lines; // empty: no entry at all
        Outcome outcome;
    } cases[] = {
        {"the private path, on", Installed, "Exec=%P\n", Renewed},
        {"the private path, switched on for GNOME", Installed, "Exec=%P\nX-GNOME-Autostart-enabled=true\n",
         Renewed},
        {"the launcher without TryExec", Installed, "Exec=%L\n", Renewed},
        {"the launcher with another TryExec", Installed, "TryExec=%P\nExec=%L\n", Renewed},
        {"a self-contained program without TryExec", SelfContained, "Exec=%P\n", Renewed},
        {"the private path, hidden", Installed, "Exec=%P\nHidden=true\n", Kept},
        {"the private path, switched off for GNOME", Installed, "Exec=%P\nX-GNOME-Autostart-enabled=false\n",
         Kept},
        {"another program", Installed, "Exec=/usr/bin/other\n", Kept},
        {"the private path with an argument", Installed, "Exec=%P --minimized\n", Kept},
        {"up to date", Installed, "TryExec=%L\nExec=%L\n", Kept},
        {"up to date, self-contained", SelfContained, "TryExec=%P\nExec=%P\n", Kept},
        {"no entry", Installed, "", Kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TempProfile profile;
        QString program;
        QString launcher;
        if (c.program == Installed) {
            const InstallTree tree = installTree(profile.root());
            program = tree.program;
            launcher = tree.launcher;
        } else {
            program = profile.root() + QStringLiteral("/Quorvane/quorvane_client");
            TempProfile::writeFile(program, "program");
            launcher = program;
        }
        QByteArray before;
        if (*c.lines) {
            before = "[Desktop Entry]\nType=Application\nName=Quorvane\n" +
                     QString::fromLatin1(c.lines)
                         .replace(QStringLiteral("%P"), program)
                         .replace(QStringLiteral("%L"), launcher)
                         .toUtf8();
            TempProfile::writeFile(profile.autostartFile(), before);
        }

        EXPECT_EQ(renewAutostartEntry(program), c.outcome == Renewed);
        const QByteArray after = TempProfile::readFile(profile.autostartFile()).toUtf8();
        if (c.outcome == Kept) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(QFile::exists(profile.autostartFile()), *c.lines != '\0');
            continue;
        }
        EXPECT_TRUE(after.contains("\nExec=" + QFile::encodeName(launcher) + "\n")) << after.toStdString();
        EXPECT_TRUE(after.contains("\nTryExec=" + QFile::encodeName(launcher) + "\n")) << after.toStdString();
        // Still on, for this program: as the settings window reads it.
        EXPECT_EQ(readAutostartCommand(), autostartCommandFor(program));
        // Once is enough.
        EXPECT_FALSE(renewAutostartEntry(program));
    }
}

} // namespace

} // namespace quorvane
