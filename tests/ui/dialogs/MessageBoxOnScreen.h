#pragma once

#include <QString>

#include <functional>

namespace quorvane {

// A message box as the screen showed it.
struct MessageBoxOnScreen
{
    QString title;
    int width = 0;
};

// Runs `raise`, which shows a real message box (the boxes are not answered in advance meanwhile),
// and gives the box as it was on the screen, closed again with its button.
MessageBoxOnScreen catchMessageBox(const std::function<void()>& raise);

// The width a box needs for its whole title in a title bar: the title in the title-bar font,
// between three buttons on either side, each at least a line of that font wide.
int widthForTitle(const QString& title);

} // namespace quorvane
