#include "server/WebOrigin.h"

namespace quorvane {

namespace {

int portOf(const QUrl& url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool sameWebOrigin(const QUrl& first, const QUrl& second)
{
    return isWebAddress(first) && isWebAddress(second) &&
           first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 && portOf(first) == portOf(second);
}

} // namespace quorvane
