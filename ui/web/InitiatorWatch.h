#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <deque>
#include <functional>

namespace quorvane {

// Where a request came from, as the engine tells it: the origin of the document that started it.
// A page learns of a navigation before this is known (and a page's current address says nothing
// about a frame of another site inside it, or a site that redirected), so whoever must know waits
// for the request itself here. Runs on the user-interface thread; the browser profile owns the one
// watch.
class InitiatorWatch final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitiatorWatch)

public:
    struct Request
    {
        QUrl initiator; // empty for the client's own loads
        bool mainFrame = false;
        bool redirect = false;
    };
    // Given the request; returning true blocks it before anything is sent.
    using Callback = std::function<bool(const Request&)>;

    explicit InitiatorWatch(QObject* parent = nullptr);
    ~InitiatorWatch() override;

    // The next request to `url` (as urlText writes it) within a few seconds goes to `callback`,
    // unless `context` is gone by then. A request nobody waits for goes ahead untouched.
    void expect(const QString& url, QObject* context, Callback callback);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    struct Expectation
    {
        QString url;
        QPointer<QObject> context;
        Callback callback;
        QDeadlineTimer deadline;
    };
    void dropExpired();

    std::deque<Expectation> m_expected;
};

// The watch of the client's browser profile.
InitiatorWatch* initiatorWatch();

} // namespace quorvane
