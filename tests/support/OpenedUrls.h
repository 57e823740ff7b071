#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace quorvane {

// A program with this file answers every address the client asks the desktop to open (browser,
// mail program, files) for the whole run, so a test sees what would have been opened and nothing
// is really started.

// The addresses handed over since the last clearOpenedUrls, oldest first.
QList<QUrl> openedUrls();
void clearOpenedUrls();

// While it lives the desktop has no program for addresses, as on a system without any browser:
// the catcher above stands aside, and the program search path leads to no browser, so that every
// hand-over to the desktop fails.
class NoDefaultBrowser final
{
    Q_DISABLE_COPY_MOVE(NoDefaultBrowser)

public:
    NoDefaultBrowser();
    ~NoDefaultBrowser();

private:
    QTemporaryDir m_emptyFolder;
    // The variables that were set, with their values.
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

} // namespace quorvane
