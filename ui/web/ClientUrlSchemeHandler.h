#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace quorvane {

// Serves "vemtraclient" URLs: they stand for requests to the client, not for pages, so each
// request ends at once and the page that made it stays as it was. A page acts on the URL (or
// refuses it) before its request arrives here.
class ClientUrlSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientUrlSchemeHandler)

public:
    explicit ClientUrlSchemeHandler(QObject* parent = nullptr);
    ~ClientUrlSchemeHandler() override;

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace quorvane
