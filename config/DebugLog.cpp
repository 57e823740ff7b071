#include "config/DebugLog.h"

#include "config/DataFolder.h"
#include "platform/AnsiCodePage.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QLocale>

namespace quorvane {

QString debugLogFile()
{
    const QString folder = userDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/debug.txt");
}

void writeDebugLog(const QByteArray& message)
{
    const QString file = debugLogFile();
    if (file.isEmpty())
        return;
    makePrivateFolderIfMissing(userDataFolder());
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(now.time(), QLocale::LongFormat);
    appendToPrivateFile(file, toAnsi(stamp) + "\r\n" + message + "\r\n");
}

} // namespace quorvane
