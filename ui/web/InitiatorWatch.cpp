#include "ui/web/InitiatorWatch.h"

#include "ui/web/BrowserPage.h"

#include <algorithm>

namespace quorvane {

namespace {

// A navigation that a page accepted reaches the network at once; one that never does (stopped
// by another) must not leave its expectation behind for a later request to the same address.
constexpr int kWaitMs = 5000;
// Pages cannot pile expectations up without end.
constexpr size_t kMaxExpected = 32;

} // namespace

InitiatorWatch::InitiatorWatch(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

InitiatorWatch::~InitiatorWatch() = default;

void InitiatorWatch::expect(const QString& url, QObject* context, Callback callback)
{
    dropExpired();
    if (m_expected.size() >= kMaxExpected)
        m_expected.pop_front();
    m_expected.push_back({url, context, std::move(callback), QDeadlineTimer(kWaitMs)});
}

void InitiatorWatch::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    dropExpired();
    if (m_expected.empty())
        return;
    const QString url = urlText(info.requestUrl());
    const auto found = std::find_if(m_expected.begin(), m_expected.end(),
                                    [&](const Expectation& e) { return e.url == url && e.context; });
    if (found == m_expected.end())
        return;
    const Callback callback = std::move(found->callback);
    m_expected.erase(found);
    const Request request{
        .initiator = info.initiator(),
        .mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame,
        .redirect = info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeRedirect,
    };
    if (callback(request))
        info.block(true);
}

void InitiatorWatch::dropExpired()
{
    std::erase_if(m_expected, [](const Expectation& e) { return !e.context || e.deadline.hasExpired(); });
}

} // namespace quorvane
