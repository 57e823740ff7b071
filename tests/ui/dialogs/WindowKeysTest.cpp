// The keys every window answers, as one table: Escape closes or cancels, Enter submits the
// change-password window, Tab visits the controls in their order on screen.
#include "tests/support/NamedChild.h"
#include "tests/support/WindowRequests.h"
#include "tests/ui/dialogs/DialogsFixture.h"

#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/SettingsDialog.h"
#include "ui/feedback/FeedbackWindow.h"
#include "ui/login/LoginWindow.h"
#include "ui/skin/MessageBox.h"
#include "ui/skin/OpenWindows.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/BrowserView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace quorvane {

namespace {

enum class Effect
{
    // The login window ends with cancel, as its close button ends it.
    EndsWithCancel,
    // The window closes without a request to the server and without writing a setting.
    Closes,
    // The window submits: the message box `detail` tells what came of it.
    ShowsMessage,
    // Pressed until the caret is back, the key visits the controls named in `detail` in their
    // order on screen (reversed for Shift+Tab).
    VisitsInScreenOrder,
};

struct KeyCase
{
    const char* name;
    const char* window; // login, settings, password, feedback or about
    const char* caret;  // the control with the caret before the key; "" leaves it where the window put it
    const char* fields; // the change-password window's fields, "old/new/again"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Effect effect;
    const char* detail;
};

// The row's name in a failure message.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

const KeyCase kKeyCases[] = {
    {"LoginEscape", "login", "edPassword", "", Qt::Key_Escape, Qt::NoModifier, Effect::EndsWithCancel, ""},
    {"SettingsEscape", "settings", "cbAutoLogin", "", Qt::Key_Escape, Qt::NoModifier, Effect::Closes, ""},
    {"PasswordEscape", "password", "edtNewPassword", "a/b/b", Qt::Key_Escape, Qt::NoModifier, Effect::Closes,
     ""},
    {"FeedbackEscapeInThePage", "feedback", "browser", "", Qt::Key_Escape, Qt::NoModifier, Effect::Closes,
     ""},
    {"AboutEscape", "about", "", "", Qt::Key_Escape, Qt::NoModifier, Effect::Closes, ""},

    {"PasswordEnterInTheLastField", "password", "edtNewPassword2", "old-secret/brand-new/brand-new",
     Qt::Key_Return, Qt::NoModifier, Effect::ShowsMessage, "密码修改成功!"},
    {"PasswordEnterChecksTheFields", "password", "edtNewPassword", "old/Secret/secret", Qt::Key_Return,
     Qt::NoModifier, Effect::ShowsMessage, "两次输入密码不一致!"},
    {"PasswordKeypadEnter", "password", "edtOldPassword", "//", Qt::Key_Enter, Qt::KeypadModifier,
     Effect::ShowsMessage, "原始密码不能为空!"},
    {"PasswordEnterOnCancel", "password", "btnCancel", "old-secret/brand-new/brand-new", Qt::Key_Return,
     Qt::NoModifier, Effect::Closes, ""},

    {"LoginTab", "login", "minimizeButton", "", Qt::Key_Tab, Qt::NoModifier, Effect::VisitsInScreenOrder,
     "minimizeButton closeButton edEmail edPassword cbRemberPass cbAutoLogin imgLogin imgReset imgReg "
     "imgSina"},
    {"SettingsTab", "settings", "", "", Qt::Key_Tab, Qt::NoModifier, Effect::VisitsInScreenOrder,
     "cbAutoRun cbAutoLogin cbCloseOnExit imgSave imgCancel closeButton"},
    {"SettingsShiftTab", "settings", "", "", Qt::Key_Tab, Qt::ShiftModifier, Effect::VisitsInScreenOrder,
     "cbAutoRun closeButton imgCancel imgSave cbCloseOnExit cbAutoLogin"},
    {"PasswordTab", "password", "", "", Qt::Key_Tab, Qt::NoModifier, Effect::VisitsInScreenOrder,
     "edtOldPassword edtNewPassword edtNewPassword2 btnChange btnCancel"},
    {"AboutTab", "about", "memoNotice", "", Qt::Key_Tab, Qt::NoModifier, Effect::VisitsInScreenOrder,
     "memoNotice btnOk"},
};

const char kOpinionPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>opinion</title></head>
<body><textarea id="text"></textarea></body></html>)";

// Where a control lies in its window.
QRect placeIn(const QWidget& window, const QWidget& control)
{
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// True when `after` comes after `before` as one reads the window: on a lower row, or on the same
// row further right.
bool readsAfter(const QRect& before, const QRect& after)
{
    if (after.top() > before.bottom())
        return true;
    if (before.top() > after.bottom())
        return false;
    return after.left() > before.left();
}

class WindowKeysTest : public DialogsFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    WindowKeysTest()
    {
        signIn(QStringLiteral("user@example.com"));
        m_server.reply("/quorvane2/users/opinion", kOpinionPage, 200, "text/html");
        m_server.reply("/quorvane2/users/changePassword", "<responsed><code>0</code></responsed>");
    }

    ~WindowKeysTest() override
    {
        delete findOpenWindow<SettingsDialog>();
        delete findOpenWindow<ChangePasswordDialog>();
        delete findOpenWindow<FeedbackWindow>();
    }

    // Opens the window as the client does, shown and active, with the caret where it puts it.
    QWidget* open(const QString& which)
    {
        QWidget* window = nullptr;
        if (which == QLatin1String("login")) {
            m_login = std::make_unique<LoginWindow>(m_session, config());
            window = m_login.get();
        } else if (which == QLatin1String("settings")) {
            showSettingWindow(config(), nullptr);
            window = findOpenWindow<SettingsDialog>();
        } else if (which == QLatin1String("password")) {
            showChangePasswordWindow(m_session, config(), nullptr);
            window = findOpenWindow<ChangePasswordDialog>();
        } else if (which == QLatin1String("feedback")) {
            showFeedbackWindow(m_session.getFeedbackUrl(), nullptr);
            window = findOpenWindow<FeedbackWindow>();
        } else if (which == QLatin1String("about")) {
            m_about = std::make_unique<AboutDialog>(config());
            window = m_about.get();
        }
        if (!window || !showAndActivate(*window)) {
            ADD_FAILURE() << "the window did not come up";
            return nullptr;
        }
        if (auto* feedback = qobject_cast<FeedbackWindow*>(window)) {
            auto* browser = child<BrowserView>(feedback, "browser");
            EXPECT_TRUE(waitUntil([&] {
                return browser->url().path() == QLatin1String("/quorvane2/users/opinion") &&
                       !browser->browserPage()->isLoading();
            }));
        }
        return window;
    }

    // The caret goes where the row says; in the feedback page it is in the page's text field.
    static void placeCaret(QWidget& window, const char* caret)
    {
        if (!*caret)
            return;
        child<QWidget>(window, caret)->setFocus(Qt::OtherFocusReason);
        if (auto* browser = qobject_cast<BrowserView*>(child<QWidget>(window, caret))) {
            EXPECT_TRUE(waitUntil([&] {
                return runScript(browser->browserPage(),
                                 QStringLiteral("document.getElementById('text').focus();"
                                                "document.activeElement.id"))
                           .toString() == QLatin1String("text");
            }));
        }
    }

    static void fill(QWidget& window, const char* fields)
    {
        if (!*fields)
            return;
        const QStringList texts = QString::fromUtf8(fields).split(QLatin1Char('/'));
        const char* names[] = {"edtOldPassword", "edtNewPassword", "edtNewPassword2"};
        for (int i = 0; i < 3; ++i)
            child<QLineEdit>(window, names[i])->setText(texts.value(i));
    }

    // The operations of the application asked of the server so far, "users/..." (a page may ask
    // for its icon besides).
    QString applicationRequests() const
    {
        return operations().filter(QRegularExpression(QStringLiteral("^users/"))).join(QLatin1Char(' '));
    }

    static QString caretName(const QWidget& window)
    {
        const QWidget* focus = window.focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }

    std::unique_ptr<LoginWindow> m_login;
    std::unique_ptr<AboutDialog> m_about;
};

TEST_P(WindowKeysTest, KeyHasItsEffect)
{
    const KeyCase& c = GetParam();
    QWidget* opened = open(QString::fromLatin1(c.window));
    ASSERT_TRUE(opened);
    QPointer<QWidget> window(opened);
    fill(*window, c.fields);
    placeCaret(*window, c.caret);
    MessageBox::takeShown();
    const QString requestsBefore = applicationRequests();
    const QString settingsBefore = TempProfile::readFile(m_profile.configFile());

    switch (c.effect) {
    case Effect::EndsWithCancel: {
        auto* login = qobject_cast<LoginWindow*>(window.data());
        ASSERT_TRUE(login);
        const QSignalSpy finished(login, &QDialog::finished);
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
        EXPECT_FALSE(login->isVisible());
        EXPECT_EQ(applicationRequests(), requestsBefore);
        break;
    }
    case Effect::Closes:
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        // The feedback page hands the key back to its window once the page has let it pass.
        EXPECT_TRUE(waitUntil([&] {
            processEvents();
            return !window || !window->isVisible();
        }));
        EXPECT_EQ(applicationRequests(), requestsBefore);
        EXPECT_EQ(TempProfile::readFile(m_profile.configFile()), settingsBefore) << "nothing saved";
        EXPECT_TRUE(MessageBox::takeShown().isEmpty());
        break;
    case Effect::ShowsMessage: {
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        waitForWindowRequests();
        const QList<ShownMessage> shown = MessageBox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.detail));
        break;
    }
    case Effect::VisitsInScreenOrder: {
        QStringList visited = {caretName(*window)};
        QList<QRect> places = {placeIn(*window, *window->focusWidget())};
        for (int i = 0; i < 30 && (visited.size() == 1 || visited.last() != visited.first()); ++i) {
            QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
            visited.append(caretName(*window));
            places.append(placeIn(*window, *window->focusWidget()));
        }
        ASSERT_EQ(visited.last(), visited.first()) << visited.join(QLatin1Char(' ')).toStdString();
        visited.removeLast();
        places.removeLast();
        EXPECT_EQ(visited.join(QLatin1Char(' ')), QString::fromLatin1(c.detail));
        // Around the circle, the caret goes back up (or leftwards) once only: where it starts over.
        if (c.modifiers.testFlag(Qt::ShiftModifier))
            std::reverse(places.begin(), places.end());
        int startsOver = 0;
        for (qsizetype i = 0; i < places.size(); ++i)
            startsOver += !readsAfter(places[i], places[(i + 1) % places.size()]);
        EXPECT_EQ(startsOver, 1) << "not in the order on screen";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace quorvane
