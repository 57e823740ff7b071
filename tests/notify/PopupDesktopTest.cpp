// The pop-up on a desktop with a window manager (openbox), which keeps each window's states while
// it manages the window and drops them when the window is hidden.
#include "tests/notify/PopupFixture.h"
#include "tests/support/ManagedDesktop.h"
#include "tests/support/XProperties.h"

namespace quorvane {

namespace {

class PopupDesktopTest : public PopupFixture
{
protected:
    void SetUp() override { requireManagedDesktop(); }
};

TEST_F(PopupDesktopTest, ATaskBarLeavesItOutAtEveryShowing)
{
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(showAndFadeIn(notice("plain")));
        const quint64 id = m_form->winId();
        // A managed window, which a task bar would list but for the state the manager keeps.
        ASSERT_TRUE(waitUntil([&] { return rootWindowList("_NET_CLIENT_LIST").contains(id); }));
        const QStringList states = windowAtoms(id, "_NET_WM_STATE");
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
            << states.join(' ').toStdString();
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")))
            << states.join(' ').toStdString();
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << states.join(' ').toStdString();
        EXPECT_FALSE(m_form->isActiveWindow());

        // Closed, it leaves the manager, which forgets its states.
        m_form->close();
        ASSERT_TRUE(waitUntil([&] { return !rootWindowList("_NET_CLIENT_LIST").contains(id); }));
    }
}

} // namespace

} // namespace quorvane
