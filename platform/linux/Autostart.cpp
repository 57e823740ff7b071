#include "platform/Autostart.h"

#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QString entryPath()
{
    return configHomeDir() + QStringLiteral("/autostart/quorvane.desktop");
}

// The main group of the entry as a desktop's autostart reads it.
struct AutostartEntry
{
    bool exists = false;
    // The desktop's own switch: the entry stays, but nothing starts.
    bool switchedOff = false;
    QString exec;
    QString tryExec;
};

AutostartEntry readEntry()
{
    AutostartEntry entry;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    entry.exists = true;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec") && entry.exec.isEmpty())
            entry.exec = value;
        else if (key == QLatin1String("TryExec") && entry.tryExec.isEmpty())
            entry.tryExec = value;
        else if (key == QLatin1String("Hidden"))
            entry.switchedOff = entry.switchedOff || value == QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            entry.switchedOff = entry.switchedOff || value == QLatin1String("false");
    }
    return entry;
}

// A value of the desktop-entry format's string type: a backslash is written doubled.
QString stringValue(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

// A line break or other control character in a path would end the entry's line early and let
// the rest of the path be read as lines of their own.
bool fitsOnOneLine(const QString& path)
{
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Owned by the user or the system: no other user can have put it there or change it.
bool ownedByUserOrSystem(const struct stat& info)
{
    return info.st_uid == getuid() || info.st_uid == 0;
}

bool statWithoutFollowing(const QString& path, struct stat& info)
{
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The stable launcher of an installed program: "<prefix>/bin/quorvane", a link that names the
// program itself, in a folder only the user or the system may write. Empty when there is none.
QString launcherOf(const QString& programPath)
{
    const QFileInfo program(programPath);
    const QDir appFolder = program.absoluteDir();
    QDir libFolder = appFolder;
    if (appFolder.dirName() != QLatin1String("quorvane") || !libFolder.cdUp() ||
        libFolder.dirName() != QLatin1String("lib"))
        return {};
    QDir prefix = libFolder;
    if (!prefix.cdUp())
        return {};
    const QString binFolder = prefix.absoluteFilePath(QStringLiteral("bin"));
    const QString launcher = binFolder + QStringLiteral("/quorvane");
    struct stat folderInfo
    {
    };
    struct stat launcherInfo
    {
    };
    if (!statWithoutFollowing(binFolder, folderInfo) || !S_ISDIR(folderInfo.st_mode) ||
        !ownedByUserOrSystem(folderInfo) || (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    if (!statWithoutFollowing(launcher, launcherInfo) || !S_ISLNK(launcherInfo.st_mode) ||
        !ownedByUserOrSystem(launcherInfo))
        return {};
    // The link's own target, not the end of a chain: a link on the way in a folder of somebody
    // else's could be turned to another program later.
    if (QDir::cleanPath(QFileInfo(launcher).symLinkTarget()) != program.absoluteFilePath())
        return {};
    return launcher;
}

// The Exec text that starts `program`: the desktop-entry format splits Exec at blanks, so a
// path with a blank or another special character is quoted.
QString commandText(const QString& program)
{
    static const QString special = QStringLiteral(" \t\"'\\`$<>~|&;*?#()");
    bool needsQuotes = false;
    for (const QChar c : program)
        needsQuotes = needsQuotes || special.contains(c);
    if (!needsQuotes)
        return program;
    QString quoted = program;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""))
        .replace(QLatin1String("`"), QLatin1String("\\`"))
        .replace(QLatin1String("$"), QLatin1String("\\$"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString autostartProgramFor(const QString& programPath)
{
    // The prefix is taken from the program's real path, so that the launcher's target can be
    // compared with it as it stands.
    const QString canonical = QFileInfo(programPath).canonicalFilePath();
    const QString program = canonical.isEmpty() ? programPath : canonical;
    const QString launcher = launcherOf(program);
    return launcher.isEmpty() ? programPath : launcher;
}

QString readAutostartCommand()
{
    const AutostartEntry entry = readEntry();
    return entry.switchedOff ? QString() : entry.exec;
}

QString autostartCommandFor(const QString& programPath)
{
    return commandText(autostartProgramFor(programPath));
}

bool writeAutostartEntry(const QString& programPath)
{
    const QString program = autostartProgramFor(programPath);
    if (!fitsOnOneLine(program))
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Quorvane\n"
                                         "TryExec=%1\n"
                                         "Exec=%2\n"
                                         "Icon=quorvane\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(stringValue(program), commandText(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool renewAutostartEntry(const QString& programPath)
{
    const AutostartEntry entry = readEntry();
    if (!entry.exists || entry.switchedOff)
        return false;
    const QString program = autostartProgramFor(programPath);
    const QString wanted = commandText(program);
    // An older client named the program by its own path, and wrote no TryExec.
    if (entry.exec != wanted && entry.exec != commandText(programPath))
        return false;
    if (entry.exec == wanted && entry.tryExec == stringValue(program))
        return false;
    return writeAutostartEntry(programPath);
}

void removeAutostartEntry()
{
    QFile::remove(entryPath());
}

} // namespace quorvane
