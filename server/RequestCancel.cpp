#include "server/RequestCancel.h"

#include "server/RequestFailures.h"

#include <utility>

namespace quorvane {

namespace {

thread_local RequestCancel* t_currentCancel = nullptr;

} // namespace

void RequestCancel::cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

bool RequestCancel::attach(std::function<void()> abort)
{
    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_abort = std::move(abort);
    return true;
}

void RequestCancel::detach()
{
    std::lock_guard lock(m_mutex);
    m_abort = nullptr;
}

CancelAttachment::CancelAttachment(std::function<void()> abort) : m_cancel(RequestCancelScope::current())
{
    if (m_cancel && !m_cancel->attach(std::move(abort)))
        throw RequestCancelled(QStringLiteral("The request was cancelled before it began"));
}

CancelAttachment::~CancelAttachment()
{
    if (m_cancel)
        m_cancel->detach();
}

RequestCancelScope::RequestCancelScope(RequestCancel& cancel) : m_previous(t_currentCancel)
{
    t_currentCancel = &cancel;
}

RequestCancelScope::~RequestCancelScope()
{
    t_currentCancel = m_previous;
}

RequestCancel* RequestCancelScope::current()
{
    return t_currentCancel;
}

} // namespace quorvane
