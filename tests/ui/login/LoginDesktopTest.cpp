// The login window on a desktop with a window manager (openbox), which alone decides what
// minimised means: the ICCCM state it gives the window and the client list a task bar reads.
#include "tests/support/ManagedDesktop.h"
#include "tests/support/NamedChild.h"
#include "tests/support/XProperties.h"
#include "tests/ui/login/LoginFixture.h"

#include "ui/login/AccountLoginFrame.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/WindowPlacement.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWindow>

namespace quorvane {

namespace {

class LoginDesktopTest : public LoginFixture
{
protected:
    void SetUp() override { requireManagedDesktop(); }
};

// What a task bar does when its entry of a minimised window is clicked: it asks the window
// manager to activate the window (_NET_ACTIVE_WINDOW).
void clickTaskBarEntry(quint64 window)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
}

TEST_F(LoginDesktopTest, MinimiseLeavesTheWindowWhereItCanBeBroughtBack)
{
    const struct
    {
        const char* desktop;
        bool tray;
        // The ICCCM state after the minimise button: minimised, or withdrawn (no state at all or
        // "Withdrawn", as the window manager likes).
        bool iconic;
        void (*bringBack)(LoginWindow&);
    } cases[] = {
        {"without a tray: minimised, on the task bar", false, true,
         [](LoginWindow& window) { clickTaskBarEntry(window.winId()); }},
        {"with a tray: hidden, until the tray icon shows it", true, false,
         [](LoginWindow& window) { bringToFront(&window); }},
    };
    saveLogin("alice@example.com", "pw", true, true, AccountKind::Account);
    answer("userLogin", "<code>0</code><token>TK</token><role>1</role>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        // Shown as exec shows it, without its event loop: a window system event that comes
        // while a test step runs inside that loop waits until the step is over.
        LoginWindow window(m_session, m_config);
        watchEnding(window);
        const bool tray = c.tray;
        window.setTrayAvailability([tray] { return tray; });
        ASSERT_TRUE(showAndActivate(window));
        ASSERT_EQ(QApplication::activeModalWidget(), &window);
        const quint64 id = window.winId();
        EXPECT_TRUE(waitUntil([&] { return wmState(id) == QLatin1String("Normal"); }));
        EXPECT_TRUE(rootWindowList("_NET_CLIENT_LIST").contains(id));
        click(child<ImageButton>(window, "minimizeButton"));

        if (c.iconic) {
            EXPECT_TRUE(waitUntil([&] {
                return wmState(id) == QLatin1String("Iconic") && !window.windowHandle()->isExposed();
            })) << wmState(id).toStdString();
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.isMinimized());
            // Still among the windows a task bar lists, and not one it is told to leave out.
            EXPECT_TRUE(rootWindowList("_NET_CLIENT_LIST").contains(id));
            EXPECT_FALSE(
                windowAtoms(id, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
        } else {
            EXPECT_TRUE(waitUntil([&] { return !rootWindowList("_NET_CLIENT_LIST").contains(id); }));
            EXPECT_NE(wmState(id), QLatin1String("Normal"));
            EXPECT_NE(wmState(id), QLatin1String("Iconic"));
            EXPECT_FALSE(window.isVisible());
        }
        EXPECT_EQ(ending(window), Ending::Open);

        c.bringBack(window);
        // Back on the screen as it was; whether it takes the keyboard at once is the window
        // manager's choice.
        EXPECT_TRUE(waitUntil([&] {
            return wmState(id) == QLatin1String("Normal") && window.isVisible() && !window.isMinimized() &&
                   window.windowHandle()->isExposed();
        })) << wmState(id).toStdString();
        // Still modal, still signing in.
        EXPECT_EQ(QApplication::activeModalWidget(), &window);
        click(child<ImageButton>(qobject_cast<AccountLoginFrame*>(window.currentFrame()), "imgLogin"));
        EXPECT_EQ(ending(window), Ending::Accepted);
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace

} // namespace quorvane
