#include "ui/web/ClientUrlSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

namespace quorvane {

ClientUrlSchemeHandler::ClientUrlSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

ClientUrlSchemeHandler::~ClientUrlSchemeHandler() = default;

void ClientUrlSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // Aborted, not denied: the page that asked stays as it was, with no error page in its place.
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
}

} // namespace quorvane
