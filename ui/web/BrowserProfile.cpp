#include "ui/web/BrowserProfile.h"

#include "platform/FolderMove.h"
#include "platform/PrivateFiles.h"
#include "ui/web/ClientUrlSchemeHandler.h"
#include "ui/web/InitiatorWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace quorvane {

namespace {

// A script of the client's own world, which the page cannot reach, that reports to the client on
// the console: `source` holds %1 where the report's marker goes.
QWebEngineScript reportScript(const QString& name, QWebEngineScript::InjectionPoint injectionPoint,
                              bool subFrames, const QString& source, const QString& marker)
{
    QWebEngineScript script;
    script.setName(name);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(injectionPoint);
    script.setRunsOnSubFrames(subFrames);
    script.setSourceCode(source.arg(QStringLiteral("\"%1\"").arg(marker)));
    return script;
}

// Runs in every frame but the top one and reports the frame's document once it has loaded
// completely. The top page is reported by the engine's own load signal.
QWebEngineScript frameCompleteScript()
{
    return reportScript(QStringLiteral("quorvane-frame-complete"), QWebEngineScript::DocumentReady, true,
                        QStringLiteral(R"JS(
(function () {
    if (window.top === window)
        return;
    var report = function () { console.log(%1 + document.URL); };
    if (document.readyState === "complete")
        report();
    else
        window.addEventListener("load", report, { once: true });
})();
)JS"),
                        frameCompleteMarker());
}

// Runs in the top frame and reports each navigation of that frame to a client URL as the page
// wrote it: the engine hands the URL on through a parser that lower-cases what follows "//", and
// the action names are told apart by their letter case.
QWebEngineScript clientUrlReportScript()
{
    return reportScript(QStringLiteral("quorvane-client-url"), QWebEngineScript::DocumentCreation, false,
                        QStringLiteral(R"JS(
(function () {
    if (typeof navigation === "undefined")
        return;
    navigation.addEventListener("navigate", function (event) {
        var url = event.destination.url;
        if (/^vemtraclient:/i.test(url))
            console.log(%1 + url);
    });
})();
)JS"),
                        clientUrlMarker());
}

QPointer<InitiatorWatch> g_initiatorWatch;

QString& dataFolderOfRun()
{
    static QString folder;
    return folder;
}

// The client's own data folder, where nobody but the user may enter; empty when there is none
// the engine may keep anything in.
QString clientDataFolder()
{
    const QString folder = dataFolderOfRun();
    if (folder.isEmpty() || !ensurePrivateFolder(folder).isEmpty())
        return {};
    return folder;
}

// The folder the engine keeps its own files in, below the application's data folder, which Qt
// names after the application as it is named now.
QString engineFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QtWebEngine");
}

// The engine keeps a named profile's files in its own folder below the application's data folder
// until the profile is given its paths, and Qt names that folder after the application: "Quorvane",
// a second data folder beside the client's "quorvane". The profile is therefore made while the
// application bears the name of the client's data folder, and the engine's folder lies inside it.
// One that an older client left behind moves there once.
QWebEngineProfile* storedProfile(const QString& dataFolder)
{
    // The engine itself starts under the application's own name.
    QWebEngineProfile::defaultProfile();
    const QString applicationName = QCoreApplication::applicationName();
    const QString oldFolder = engineFolder();
    QCoreApplication::setApplicationName(QDir(dataFolder).dirName());
    const QString folder = engineFolder();
    if (QDir::cleanPath(QFileInfo(folder).absolutePath()) == QDir::cleanPath(dataFolder) &&
        oldFolder != folder) {
        const QString oldParent = QFileInfo(oldFolder).absolutePath();
        if (moveOwnFolder(oldFolder, folder))
            removeEmptyOwnFolder(oldParent);
    }
    auto* profile = new QWebEngineProfile(QStringLiteral("quorvane"), QCoreApplication::instance());
    QCoreApplication::setApplicationName(applicationName);
    const QString browserDir = QDir(dataFolder).filePath(QStringLiteral("browser"));
    profile->setPersistentStoragePath(browserDir);
    profile->setCachePath(QDir(browserDir).filePath(QStringLiteral("cache")));
    return profile;
}

} // namespace

void registerClientUrlScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(clientUrlScheme());
    // Path syntax keeps the text after "vemtraclient:" as the page wrote it: the action name
    // is not taken for a host name.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void setBrowserDataFolder(const QString& folder)
{
    dataFolderOfRun() = folder;
}

QWebEngineProfile* browserProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (profile)
        return profile;
    const QString dataFolder = clientDataFolder();
    // Without a data folder of its own the browser keeps nothing beyond this run.
    profile = dataFolder.isEmpty() ? new QWebEngineProfile(QCoreApplication::instance())
                                   : storedProfile(dataFolder);
    // A link of a scheme the engine does not know (smb:, ms-msdt:, mailto:) is never handed to
    // the desktop; the client URL action "open" is the way out to the user's programs.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile->installUrlSchemeHandler(clientUrlScheme(), new ClientUrlSchemeHandler(profile));
    profile->scripts()->insert(frameCompleteScript());
    profile->scripts()->insert(clientUrlReportScript());
    g_initiatorWatch = new InitiatorWatch(profile);
    profile->setUrlRequestInterceptor(g_initiatorWatch);
    return profile;
}

InitiatorWatch* initiatorWatch()
{
    browserProfile();
    return g_initiatorWatch;
}

const QString& clientUrlMarker()
{
    static const QString marker = QStringLiteral("quorvane-client-url-%1:")
                                      .arg(QString::number(QRandomGenerator::system()->generate64(), 16));
    return marker;
}

const QString& frameCompleteMarker()
{
    static const QString marker = QStringLiteral("quorvane-frame-complete-%1:")
                                      .arg(QString::number(QRandomGenerator::system()->generate64(), 16));
    return marker;
}

} // namespace quorvane
