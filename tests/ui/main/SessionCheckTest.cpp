// A page of the main window that may have outlived its session (its server is back from an
// outage, or the server refused the page): the client polls once to learn whether the session
// still holds, signs in again with the saved login if not, and then loads the page the user was
// on with the new session, so that the server's "signed out" page does not stay on screen.
#include "tests/support/NamedChild.h"
#include "tests/ui/main/MainFixture.h"

#include "config/ConfigStore.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/BrowserView.h"

#include <QUrlQuery>

#include <memory>
#include <mutex>
#include <string>

namespace quorvane {

namespace {

std::string htmlPage(const std::string& title)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" +
           title + "</p></body></html>";
}

const std::string kSignedOutTitle = "登录已失效";

// An application server that knows one session at a time: each sign-in makes token "T<n>", and
// forget() ends it as a restart does. The start page (validateUser) sets the session's cookie;
// "/quorvane2/detail" is a page that carries no token and relies on that cookie, while
// "/quorvane2/report" carries the token in its address.
class SessionServer
{
public:
    void serveOn(LoopbackServer& server)
    {
        server.get("/quorvane2/users/userLogin",
                   [this](const httplib::Request&, httplib::Response& response) {
                       const std::string token = signIn();
                       response.set_content(
                           "<responsed><code>0</code><token>" + token + "</token></responsed>", "text/xml");
                   });
        server.get("/quorvane2/information/getInformationList", [this](const httplib::Request& request,
                                                                       httplib::Response& response) {
            response.set_content(knows(request.get_param_value("token"))
                                     ? "<responsed><code>0</code><url>0</url></responsed>"
                                     : "<responsed><code>2</code><msg>登录已失效</msg></responsed>",
                                 "text/xml");
        });
        server.get("/quorvane2/users/validateUser",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const std::string token = request.get_param_value("token");
                       if (!answerSignedOut(knows(token), response))
                           return;
                       response.set_header("Set-Cookie", "session=" + token + "; Path=/quorvane2");
                       response.set_content(htmlPage("start"), "text/html");
                   });
        server.get("/quorvane2/report", [this](const httplib::Request& request, httplib::Response& response) {
            if (answerSignedOut(knows(request.get_param_value("token")), response))
                response.set_content(htmlPage("report"), "text/html");
        });
        server.get("/quorvane2/detail", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string cookie = request.get_header_value("Cookie");
            const std::string prefix = "session=";
            const std::string token =
                cookie.starts_with(prefix) ? cookie.substr(prefix.size()) : std::string();
            if (answerSignedOut(knows(token), response))
                response.set_content(htmlPage("detail"), "text/html");
        });
    }

    void forget()
    {
        const std::lock_guard lock(m_mutex);
        m_token.clear();
    }

    // A server that has never signed anybody in.
    void reset()
    {
        const std::lock_guard lock(m_mutex);
        m_token.clear();
        m_signIns = 0;
    }

private:
    std::string signIn()
    {
        const std::lock_guard lock(m_mutex);
        m_token = "T" + std::to_string(++m_signIns);
        return m_token;
    }

    bool knows(const std::string& token)
    {
        const std::lock_guard lock(m_mutex);
        return !token.empty() && token == m_token;
    }

    // The server's page for a session it does not know; false when it was sent.
    static bool answerSignedOut(bool known, httplib::Response& response)
    {
        if (known)
            return true;
        response.status = 403;
        response.set_content(htmlPage(kSignedOutTitle), "text/html");
        return false;
    }

    std::mutex m_mutex;
    std::string m_token;
    int m_signIns = 0;
};

// A request as the test reads the log: its path below the application root and its token, from
// the query or else from the cookie.
struct Logged
{
    QString path;
    QString token;
};

class SessionCheckTest : public MainFixture
{
protected:
    SessionCheckTest()
    {
        startApplicationServer(0);
        TempProfile::writeFile(m_profile.configFile(), "[Common]\r\napp_root=" + m_app->url().toLatin1() +
                                                           "\r\ndown_url=" + m_server.url().toLatin1() +
                                                           "/res/download\r\n");
    }

    // The client goes before the server it talks to.
    ~SessionCheckTest() override { m_client.reset(); }

    void startApplicationServer(int port)
    {
        m_app = std::make_unique<LoopbackServer>(port);
        m_sessions.serveOn(*m_app);
    }

    // The requests to the application server since it (re)started, the browser's site icon left out.
    QList<Logged> logged() const
    {
        QList<Logged> requests;
        for (const QString& target : m_app->targets()) {
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            if (!path.startsWith(QStringLiteral("/quorvane2/")))
                continue;
            const QUrlQuery query(target.section(QLatin1Char('?'), 1));
            requests.append({path.mid(10), query.queryItemValue(QStringLiteral("token"))});
        }
        return requests;
    }

    // What the server saw, as "path token" lines; "poll" for a poll.
    QStringList log() const
    {
        QStringList lines;
        for (const Logged& request : logged()) {
            const QString name = request.path == QLatin1String("/information/getInformationList")
                                     ? QStringLiteral("poll")
                                     : request.path;
            lines.append((name + QLatin1Char(' ') + request.token).trimmed());
        }
        return lines;
    }

    QString shownTitle(MainWindow& main) { return child<BrowserView>(&main, "browser")->page()->title(); }

    SessionServer m_sessions;
    std::unique_ptr<LoopbackServer> m_app;
};

TEST_F(SessionCheckTest, APageThatMayHaveOutlivedItsSessionChecksItFirst)
{
    const struct
    {
        const char* name;
        bool serverRestarts;  // else the server only forgets, and the page it refuses is in doubt
        QString page;         // what the user opens once the session has ended, with {token}
        QStringList expected; // the server's log from then on
        QString finalTitle;
    } cases[] = {
        {"the server comes back after an outage",
         true,
         QStringLiteral("/report?token={token}"),
         {QStringLiteral("poll T1"), QStringLiteral("/users/userLogin"), QStringLiteral("/report T2")},
         QStringLiteral("report")},
        {"the server refuses a page that carries the token",
         false,
         QStringLiteral("/report?token={token}"),
         {QStringLiteral("/report T1"), QStringLiteral("poll T1"), QStringLiteral("/users/userLogin"),
          QStringLiteral("/report T2")},
         QStringLiteral("report")},
        {"the server refuses a page that relies on its cookie",
         false,
         QStringLiteral("/detail"),
         {QStringLiteral("/detail"), QStringLiteral("poll T1"), QStringLiteral("/users/userLogin"),
          QStringLiteral("/users/validateUser T2"), QStringLiteral("/detail")},
         QStringLiteral("detail")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveLogin(QStringLiteral("demo@quorvane.com"), QStringLiteral("demo123"), true, true,
                  AccountKind::Account);
        MainWindow& main = createMainWindow();
        ASSERT_EQ(runUntil([&] { return main.isVisible() && log().contains(QStringLiteral("poll T1")); }),
                  RunEnd::Stopped)
            << log().join(QLatin1Char('\n')).toStdString();

        const QString page = m_app->url() + QStringLiteral("/quorvane2") +
                             QString(c.page).replace(QStringLiteral("{token}"), QStringLiteral("T1"));
        if (c.serverRestarts) {
            const int port = m_app->port();
            m_app.reset();
            main.navigateTo(page);
            auto* browser = child<BrowserView>(&main, "browser");
            ASSERT_EQ(runUntil([&] { return browser->browserPage()->showingOfflinePage(); }),
                      RunEnd::Stopped);
            m_sessions.forget();
            startApplicationServer(port);
        } else {
            m_sessions.forget();
            m_app->clearRequests();
            main.navigateTo(page);
        }
        ASSERT_EQ(
            runUntil([&] { return log().size() >= c.expected.size() && shownTitle(main) == c.finalTitle; }),
            RunEnd::Stopped)
            << log().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(log().mid(0, c.expected.size()), c.expected);

        // Nothing more follows: no second sign-in, and the signed-out page does not come back.
        runUntil([] { return false; }, 1500);
        EXPECT_EQ(log().filter(QStringLiteral("/users/userLogin")).size(), 1);
        EXPECT_EQ(shownTitle(main), c.finalTitle);
        m_client.reset();
        m_app->clearRequests();
        m_sessions.reset();
    }
}

// The server still knows the session: the offline page's address loads as it was, after one poll,
// and a refused page stays as the server sent it, with no sign-in.
TEST_F(SessionCheckTest, ASessionTheServerStillKnowsIsLeftAlone)
{
    saveLogin(QStringLiteral("demo@quorvane.com"), QStringLiteral("demo123"), true, true,
              AccountKind::Account);
    MainWindow& main = createMainWindow();
    ASSERT_EQ(runUntil([&] { return main.isVisible() && log().contains(QStringLiteral("poll T1")); }),
              RunEnd::Stopped);

    const int port = m_app->port();
    m_app.reset();
    main.navigateTo(QStringLiteral("http://127.0.0.1:%1/quorvane2/report?token=T1").arg(port));
    auto* browser = child<BrowserView>(&main, "browser");
    ASSERT_EQ(runUntil([&] { return browser->browserPage()->showingOfflinePage(); }), RunEnd::Stopped);
    startApplicationServer(port);
    ASSERT_EQ(runUntil([&] { return shownTitle(main) == QLatin1String("report"); }), RunEnd::Stopped);
    EXPECT_EQ(log(), (QStringList{QStringLiteral("poll T1"), QStringLiteral("/report T1")}));

    // A page refused for another reason than the session: one poll, and the server's page stays.
    m_app->clearRequests();
    main.navigateTo(QStringLiteral("http://127.0.0.1:%1/quorvane2/report?token=wrong").arg(port));
    ASSERT_EQ(runUntil([&] { return log().contains(QStringLiteral("poll T1")); }), RunEnd::Stopped);
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(log(), (QStringList{QStringLiteral("/report wrong"), QStringLiteral("poll T1")}));
    EXPECT_EQ(shownTitle(main), QString::fromStdString(kSignedOutTitle));
}

} // namespace

} // namespace quorvane
