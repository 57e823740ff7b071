#pragma once

#include <QByteArray>
#include <QString>

class QWebEngineProfile;

namespace quorvane {

// The scheme through which pages ask the client to act ("vemtraclient://close/").
inline QByteArray clientUrlScheme()
{
    return QByteArrayLiteral("vemtraclient");
}

// Makes the browser engine hand navigations to "vemtraclient://" URLs to the before-navigate
// event instead of blocking them as an unknown scheme. Must run before the application object
// is created; later calls do nothing.
void registerClientUrlScheme();

// The client's data folder ("quorvane" in the local application-data folder), in which the
// browser profile keeps its files; set by the client before the first browserProfile(). Without
// one the browser keeps nothing beyond the run.
void setBrowserDataFolder(const QString& folder);

// The one browser profile that every browser view of the client shares, created on first use:
// cookies, cache and storage of its own in the folder "browser" of the client's data folder, the
// engine's own files in "QtWebEngine" there (where an older client's "Quorvane/QtWebEngine" moves
// once), and the handler of the client's scheme. Without a data folder of the user's own it keeps
// nothing beyond the run.
QWebEngineProfile* browserProfile();

// The prefix of the console line by which a frame of any page reports that its document has
// loaded; unique to this run, so pages cannot forge it.
const QString& frameCompleteMarker();

// The prefix of the console line by which the top frame reports a navigation to a client URL as
// the page wrote it; unique to this run too.
const QString& clientUrlMarker();

} // namespace quorvane
