#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {

// What the X server that DISPLAY names holds of a window, read with xprop as a task bar, a pager
// or a window manager reads it. A window is its X id (QWidget::winId()).

// The property as xprop prints it without its type; empty when the window or the tool is missing.
QString windowProperty(quint64 window, const char* name);
// The atom names of an atom list such as _NET_WM_STATE or _NET_WM_WINDOW_TYPE; empty when unset.
QStringList windowAtoms(quint64 window, const char* name);
// The window that a window property such as WM_TRANSIENT_FOR names; 0 when unset.
quint64 windowOfProperty(quint64 window, const char* name);
// The ICCCM state a window manager gives a window it manages: "Normal", "Iconic" or "Withdrawn";
// empty when no window manager has given it one.
QString wmState(quint64 window);

// A window property of the root window, such as _NET_SUPPORTING_WM_CHECK; 0 when unset.
quint64 rootWindowProperty(const char* name);
// The windows of a window list of the root window, such as _NET_CLIENT_LIST, the windows a task
// bar may list.
QList<quint64> rootWindowList(const char* name);

} // namespace quorvane
