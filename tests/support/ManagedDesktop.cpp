#include "tests/support/ManagedDesktop.h"

#include "tests/support/TestApplication.h"
#include "tests/support/WindowManager.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace quorvane {

namespace {

WindowManager& windowManager()
{
    static WindowManager manager;
    return manager;
}

bool& windowManagerRuns()
{
    static bool runs = false;
    return runs;
}

[[maybe_unused]] const bool runSteps = addTestAppSteps({
    .beforeApp = [] { windowManagerRuns() = windowManager().start(); },
    .afterAppGone = [] { windowManager().stop(); },
});

} // namespace

void requireManagedDesktop()
{
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(windowManagerRuns()) << windowManager().error().toStdString();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

} // namespace quorvane
