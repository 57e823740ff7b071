// The main window on a desktop without a default browser: what the user asked to open in the
// browser fails with a word to the user instead of silently.
#include "tests/support/NamedChild.h"
#include "tests/ui/main/MainFixture.h"

#include "notify/NotificationPopup.h"
#include "notify/Poller.h"
#include "ui/skin/MessageBox.h"
#include "ui/skin/NoBrowserNotice.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/BrowserView.h"

#include <QAction>
#include <functional>
#include <optional>

namespace quorvane {

namespace {

class NoBrowserTest : public MainFixture
{
protected:
    void SetUp() override
    {
        m_main = &signInAutomatically();
        ASSERT_EQ(runUntil([&] { return browser().browserPage()->title() == QStringLiteral("start"); }),
                  RunEnd::Stopped);
    }

    BrowserView& browser() const { return *child<BrowserView>(m_main, "browser"); }

    // The page follows a link, as a click on it would.
    void followLink(const QString& href)
    {
        browser().browserPage()->runJavaScript(
            QStringLiteral("(function(){var a=document.createElement('a');a.href='%1';"
                           "document.body.appendChild(a);a.click();})();")
                .arg(href));
    }

    // Runs the event loop until the page's links so far have been dealt with: a last one that
    // hides the window shows it. The window comes back afterwards.
    void letThePageFinish()
    {
        followLink(QStringLiteral("vemtraclient://close/"));
        EXPECT_EQ(runUntil([&] { return !m_main->isVisible(); }), RunEnd::Stopped);
        // A notice comes once the event that asked for it has been handled.
        runUntil([] { return false; }, 100);
        m_main->bringToFront();
    }

    MainWindow* m_main = nullptr;
};

TEST_F(NoBrowserTest, WhatTheUserAskedForTellsWhenNoBrowserTookIt)
{
    const QString site = QStringLiteral("http://www.selvor.com/?from=quorvane_client");
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool browserInstalled;
        // The address the browser got, when one is installed; none when nothing is handed over.
        std::optional<QString> opened;
    } cases[] = {
        {"the company site from the tray menu",
         [this] { child<QAction>(m_client->trayIcon().menu(), "miWebSite")->trigger(); }, false, site},
        {"the company site from the window's menu",
         [this] { child<QAction>(m_main, "miWebSite2")->trigger(); }, false, site},
        {"the company site with a browser",
         [this] { child<QAction>(m_client->trayIcon().menu(), "miWebSite")->trigger(); }, true, site},
        {"a page's open link",
         [this] { followLink(QStringLiteral("vemtraclient://open/?url=http%3A%2F%2Fexample.com%2F")); },
         false, QStringLiteral("http://example.com/")},
        {"a page's open link with a browser",
         [this] { followLink(QStringLiteral("vemtraclient://open/?url=http%3A%2F%2Fexample.com%2F")); }, true,
         QStringLiteral("http://example.com/")},
        {"a page's open link to a local file, which is never handed over",
         [this] { followLink(QStringLiteral("vemtraclient://open/?url=file%3A%2F%2F%2Fetc%2Fpasswd")); },
         false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::takeShown();
        clearOpenedUrls();
        {
            std::optional<NoDefaultBrowser> noBrowser;
            if (!c.browserInstalled)
                noBrowser.emplace();
            c.act();
            letThePageFinish();
        }
        const QList<ShownMessage> shown = MessageBox::takeShown();
        if (c.browserInstalled) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(openedUrls(), QList<QUrl>{QUrl(*c.opened)});
        } else if (!c.opened) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().title, QStringLiteral("Quorvane"));
            EXPECT_EQ(shown.first().text, QStringLiteral("无法打开浏览器，请检查是否已安装默认浏览器。"));
            EXPECT_EQ(shown.first().text, noBrowserText());
            EXPECT_TRUE(openedUrls().isEmpty());
        }
    }
}

// What a page hands over by itself, a new window of the main window's page or the "open" link of a
// notification, tells too: the user clicked for it in the page.
TEST_F(NoBrowserTest, APagesWindowOrNotificationLinkTellsWhenNoBrowserTookIt)
{
    Poller* poller = nullptr;
    ASSERT_EQ(runUntil([&] { return (poller = m_client->poller()) != nullptr; }), RunEnd::Stopped);
    NotificationPopup& popup = windows().popup();
    const struct
    {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a new window of the main window's page",
         [this] {
             browser().browserPage()->runJavaScript(
                 QStringLiteral("window.open('https://example.com/news')"));
         }},
        {"the notification's open link",
         [&] {
             emit poller->notificationArrived(notificationOfThisServer());
             auto* page = child<BrowserView>(&popup, "browser")->browserPage();
             ASSERT_EQ(
                 runUntil([&] { return page->title() == QStringLiteral("page") && !page->isLoading(); }),
                 RunEnd::Stopped);
             page->runJavaScript(
                 QStringLiteral("(function(){var a=document.createElement('a');"
                                "a.href='vemtraclient://open/?url=https%3A%2F%2Fexample.com%2Fnews';"
                                "document.body.appendChild(a);a.click();})();"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::takeShown();
        clearOpenedUrls();
        QList<ShownMessage> shown;
        {
            const NoDefaultBrowser noBrowser;
            c.act();
            EXPECT_EQ(runUntil([&] {
                          shown += MessageBox::takeShown();
                          return !shown.isEmpty();
                      }),
                      RunEnd::Stopped);
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text, noBrowserText());
        EXPECT_TRUE(openedUrls().isEmpty());
        popup.close();
    }
}

} // namespace

} // namespace quorvane
