#include "ui/skin/WindowPlacement.h"

#include <QRect>

#include <gtest/gtest.h>
#include <optional>

namespace quorvane {

namespace {

// The main window (995 × 724 points) on the work areas that desktops give it. A screen's scale
// shrinks its work area in points: 1280 × 1024 pixels at scale 2 are 640 × 512 points.
TEST(WindowPlacement, AWindowFitsIntoTheWorkAreaOfItsScreen)
{
    const QSize window(995, 724);
    const struct
    {
        const char* what;
        QRect work;
        std::optional<QPoint> topLeft;
        QRect placed;
    } cases[] = {
        {"1280 × 1024 at scale 1: centred", {0, 0, 1280, 1024}, {}, {142, 150, 995, 724}},
        {"1280 × 1024 at scale 2: shrunk to the area", {0, 0, 640, 512}, {}, {0, 0, 640, 512}},
        {"1920 × 1080 at 1.5 with a top panel: below the panel", {0, 24, 1280, 696}, {}, {142, 24, 995, 696}},
        {"a second screen on the right", {1280, 0, 1920, 1080}, {}, {1742, 178, 995, 724}},
        {"where it was, when it fits there", {0, 0, 1280, 1024}, QPoint(10, 20), {10, 20, 995, 724}},
        {"moved back from beyond the right and bottom edges",
         {0, 0, 1280, 1024},
         QPoint(900, 800),
         {285, 300, 995, 724}},
        {"moved back from above and left of the area",
         {0, 30, 1280, 994},
         QPoint(-356, -212),
         {0, 30, 995, 724}},
        {"the scale grew while it ran", {0, 0, 640, 512}, QPoint(142, 150), {0, 0, 640, 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint* topLeft = c.topLeft ? &*c.topLeft : nullptr;
        const QRect placed = fitIntoWorkArea(window, c.work, topLeft);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(c.work.contains(placed));
    }
}

} // namespace

} // namespace quorvane
