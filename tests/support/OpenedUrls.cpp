#include "tests/support/OpenedUrls.h"

#include "tests/support/TestApplication.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>

namespace quorvane {

namespace {

class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

UrlCatcher* catcher = nullptr;

// The schemes a page might try to have opened; "" stands for a bare path.
const char* const kSchemes[] = {"",    "http", "https",      "mailto",      "file",
                                "ftp", "smb",  "javascript", "vemtraclient"};

void catchUrls()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), catcher, "open");
}

void stopCatchingUrls()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void installUrlCatcher()
{
    catcher = new UrlCatcher;
    catchUrls();
}

void removeUrlCatcher()
{
    stopCatchingUrls();
    delete catcher;
    catcher = nullptr;
}

// Where Qt looks for a browser to start: programs on the search path, and these variables.
const char* const kBrowserVariables[] = {"PATH", "BROWSER", "DEFAULT_BROWSER"};

[[maybe_unused]] const bool catcherSteps =
    addTestAppSteps({.afterApp = installUrlCatcher, .beforeAppGone = removeUrlCatcher});

} // namespace

QList<QUrl> openedUrls()
{
    return catcher ? catcher->opened : QList<QUrl>{};
}

void clearOpenedUrls()
{
    if (catcher)
        catcher->opened.clear();
}

NoDefaultBrowser::NoDefaultBrowser()
{
    stopCatchingUrls();
    for (const char* name : kBrowserVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
    }
    qputenv("PATH", QFile::encodeName(m_emptyFolder.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
}

NoDefaultBrowser::~NoDefaultBrowser()
{
    for (const char* name : kBrowserVariables)
        qunsetenv(name);
    for (const auto& [name, value] : m_saved)
        qputenv(name.constData(), value);
    if (catcher)
        catchUrls();
}

} // namespace quorvane

#include "OpenedUrls.moc"
