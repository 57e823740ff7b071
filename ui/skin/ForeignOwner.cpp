#include "ui/skin/ForeignOwner.h"

#include "ui/skin/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace quorvane {

namespace {

// Where the window of another process is on the screen, asked of the X server: a foreign window's
// stand-in knows neither its place nor its size.
QRect frameOf(const QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry)
        return {};
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!origin)
        return {};
    // The X server counts device pixels; Qt places windows in points.
    const qreal scale = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    return QRect(qRound(origin->dst_x / scale), qRound(origin->dst_y / scale),
                 qRound(geometry->width / scale), qRound(geometry->height / scale));
}

} // namespace

std::unique_ptr<QWindow> foreignWindow(qint64 windowId)
{
    if (windowId == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return std::unique_ptr<QWindow>(QWindow::fromWinId(static_cast<WId>(windowId)));
}

ForeignOwner::ForeignOwner(QWindow* owner) : m_owner(owner)
{
    if (m_owner)
        QCoreApplication::instance()->installEventFilter(this);
}

ForeignOwner::~ForeignOwner()
{
    if (m_owner)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ForeignOwner::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window is mapped: the window system learns of its owner
    // with the window itself.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        QWindow* handle = window->windowHandle();
        if (window->isWindow() && !window->parentWidget() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip && handle && !handle->transientParent()) {
            // Kept above the owner by the window system where the window is a dialog.
            handle->setTransientParent(m_owner);
            const QRect frame = frameOf(m_owner);
            if (!frame.isEmpty())
                centreWindowOn(window, frame);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
