#include "ui/web/PageOrigin.h"

#include "config/ShareHosts.h"
#include "server/WebOrigin.h"

namespace quorvane {

namespace {

// Pages and their windows live on the user-interface thread only.
QString& applicationUrlOfRun()
{
    static QString url;
    return url;
}

} // namespace

void setApplicationUrl(const QString& url)
{
    applicationUrlOfRun() = url;
}

QString applicationUrl()
{
    return applicationUrlOfRun();
}

bool isApplicationOrigin(const QUrl& url)
{
    return sameWebOrigin(url, QUrl(applicationUrl()));
}

NewWindowRoute routeNewWindow(const QUrl& url)
{
    if (!isWebAddress(url))
        return NewWindowRoute::Drop;
    if (shareHosts().contains(url.host().toLower()))
        return NewWindowRoute::ShareWindow;
    return NewWindowRoute::DefaultBrowser;
}

} // namespace quorvane
