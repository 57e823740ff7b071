// The change-password window on the X server: the window system keeps it above the window that
// owns it.
#include "tests/support/XProperties.h"
#include "tests/ui/dialogs/DialogsFixture.h"

#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/skin/OpenWindows.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

namespace quorvane {

namespace {

using OwnedWindowTest = DialogsFixture;

TEST_F(OwnedWindowTest, ThePasswordWindowIsTransientForItsOwner)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    signIn(QStringLiteral("user@example.com"));
    QWidget owner;
    owner.resize(600, 400);
    ASSERT_TRUE(showAndActivate(owner));

    showChangePasswordWindow(m_session, config(), &owner);
    ChangePasswordDialog* window = findOpenWindow<ChangePasswordDialog>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 20000));
    EXPECT_EQ(window->windowHandle()->transientParent(), owner.windowHandle());
    // What a window manager reads to keep it above its owner and out of the task bar.
    EXPECT_EQ(windowOfProperty(window->winId(), "WM_TRANSIENT_FOR"), owner.winId());
    EXPECT_EQ(windowAtoms(window->winId(), "_NET_WM_WINDOW_TYPE").value(0).toStdString(),
              "_NET_WM_WINDOW_TYPE_DIALOG");
    // It goes and comes with its owner; a minimise button of its own would leave it nowhere.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    delete window;
}

} // namespace

} // namespace quorvane
