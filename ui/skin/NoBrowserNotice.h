#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// What the user is told when the desktop started no browser for an address the user asked for.
QString noBrowserText();

// Tells the user so in a message box titled "Quorvane", once the current event has been handled:
// a box may not run inside the browser's own handling of a navigation. The box belongs to
// `owner` while it is on the screen, otherwise to no window, so that it shows by itself when the
// client sits in the tray.
void tellNoBrowser(QWidget* owner);

} // namespace quorvane
