#pragma once

class QPoint;
class QRect;
class QSize;
class QScreen;
class QWidget;

namespace quorvane {

// Places the top-level window so that its frame is centred on `area`, moved back inside the
// work area of the screen that holds the centre of `area` where it would stick out.
void centreWindowOn(QWidget* window, const QRect& area);

// Centred on the work area of the primary screen.
void centreOnScreen(QWidget* window);

// Centred on the work area of the screen that shows `other` (the primary one when `other` is null).
void centreOnScreenOf(QWidget* window, const QWidget* other);

// Centred over the frame of `other`; on the primary screen when `other` is null.
void centreOverWindow(QWidget* window, const QWidget* other);

// Where a window that wants `size` goes on the work area `work`: at `topLeft` when it fits there,
// else moved in, and shrunk where it is larger than the area, so that all of it is on the screen
// (a borderless window cannot be moved back by its frame). Centred when `topLeft` is null.
QRect fitIntoWorkArea(const QSize& size, const QRect& work, const QPoint* topLeft = nullptr);

// The work area of the screen that shows most of the window (the primary one before it shows).
QRect workAreaOf(const QWidget* window);

// Shows the window in its normal state on top of the others and gives it the focus.
void bringToFront(QWidget* window);

} // namespace quorvane
