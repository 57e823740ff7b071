// What the three login frames have in common, one row per frame.
#include "tests/support/NamedChild.h"
#include "tests/support/WindowRequests.h"
#include "tests/ui/login/LoginFixture.h"

#include "platform/Failure.h"
#include "ui/login/AccountLoginFrame.h"
#include "ui/login/MicroblogLoginFrame.h"
#include "ui/login/RegistrationFrame.h"
#include "ui/skin/CaptionLabel.h"
#include "ui/skin/ImageButton.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include <vector>

namespace quorvane {

namespace {

struct FrameRow
{
    const char* name;
    void (LoginWindow::*show)();
    AccountKind kind;      // of a saved login that fills this frame
    const char* operation; // the server operation the frame submits
    void (*submit)(LoginFrame& frame);
    const char* submitButton;
    const char* submitCaption;
    std::vector<const char*> edits;
    bool hasLoginBoxes;      // "记住密码" and "自动登录"
    bool resetKeepsTheCaret; // else the caret goes to the e-mail field
};

const FrameRow kAccount = {"Account",
                           &LoginWindow::showAccountLoginFrame,
                           AccountKind::Account,
                           "userLogin",
                           [](LoginFrame& frame) { static_cast<AccountLoginFrame&>(frame).submitLogin(); },
                           "imgLogin",
                           "labLogin",
                           {"edEmail", "edPassword"},
                           true,
                           true};
const FrameRow kMicroblog = {
    "Microblog",
    &LoginWindow::showMicroblogLoginFrame,
    AccountKind::Microblog,
    "weiboLogin",
    [](LoginFrame& frame) { static_cast<MicroblogLoginFrame&>(frame).submitMicroblogLogin(); },
    "imgLogin",
    "labLogin",
    {"edEmail", "edPassword"},
    true,
    false};
const FrameRow kRegistration = {"Registration",
                                &LoginWindow::showRegistrationFrame,
                                AccountKind::Account,
                                "userRegister",
                                [](LoginFrame& frame) { static_cast<RegistrationFrame&>(frame).submitReg(); },
                                "imgReg",
                                "labRegister",
                                {"edEmail", "edPassword", "edRePassword"},
                                false,
                                false};

class FrameTest : public LoginFixture, public ::testing::WithParamInterface<FrameRow>
{
protected:
    void open()
    {
        m_window = openWindow();
        (m_window.get()->*GetParam().show)();
        processEvents();
        m_frame = qobject_cast<LoginFrame*>(m_window->currentFrame());
        ASSERT_NE(m_frame, nullptr);
    }

    // Valid entries in every field.
    void fill()
    {
        for (const char* edit : GetParam().edits)
            child<QLineEdit>(m_frame, edit)
                ->setText(edit == std::string("edEmail") ? "new@example.com" : "pw");
    }

    std::unique_ptr<LoginWindow> m_window;
    LoginFrame* m_frame = nullptr;
};

std::string rowName(const ::testing::TestParamInfo<FrameRow>& info)
{
    return info.param.name;
}

using EveryFrame = FrameTest;

TEST_P(EveryFrame, ButtonAndCaptionSubmit)
{
    ASSERT_NO_FATAL_FAILURE(open());
    answer(GetParam().operation, "<code>1</code><msg>no</msg>");
    fill();
    click(child<ImageButton>(m_frame, GetParam().submitButton));
    EXPECT_EQ(m_server.targets().size(), 1);
    click(child<CaptionLabel>(m_frame, GetParam().submitCaption));
    EXPECT_EQ(m_server.targets().size(), 2);
}

// Reset empties every field; the error shown stays.
TEST_P(EveryFrame, ResetClearsTheFields)
{
    saveLogin("alice@example.com", "pw", true, true, GetParam().kind);
    ASSERT_NO_FATAL_FAILURE(open());
    for (const char* trigger : {"imgReset", "labReset"}) {
        for (const char* edit : GetParam().edits)
            child<QLineEdit>(m_frame, edit)->setText("x");
        m_frame->showPasswordError("shown");
        child<QLineEdit>(m_frame, "edPassword")->setFocus();
        click(child<QWidget>(m_frame, trigger));
        for (const char* edit : GetParam().edits)
            EXPECT_EQ(child<QLineEdit>(m_frame, edit)->text(), "") << trigger << " " << edit;
        EXPECT_EQ(caret(*m_window), GetParam().resetKeepsTheCaret ? "edPassword" : "edEmail") << trigger;
        EXPECT_EQ(shownError(*m_frame).text, "shown") << trigger;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, EveryFrame, ::testing::Values(kAccount, kMicroblog, kRegistration), rowName);

using FrameWithLoginBoxes = FrameTest;

TEST_P(FrameWithLoginBoxes, CheckingAutoLoginChecksRememberPassword)
{
    saveLogin("alice@example.com", "pw", false, false, GetParam().kind);
    ASSERT_NO_FATAL_FAILURE(open());
    auto* remember = child<QCheckBox>(m_frame, "cbRemberPass");
    auto* autoLogin = child<QCheckBox>(m_frame, "cbAutoLogin");
    EXPECT_FALSE(remember->isChecked());
    EXPECT_FALSE(autoLogin->isChecked());
    autoLogin->click();
    EXPECT_TRUE(autoLogin->isChecked());
    EXPECT_TRUE(remember->isChecked());
    // Unchecking either changes nothing else.
    remember->click();
    EXPECT_TRUE(autoLogin->isChecked());
    EXPECT_FALSE(remember->isChecked());
    autoLogin->click();
    EXPECT_FALSE(autoLogin->isChecked());
    EXPECT_FALSE(remember->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameWithLoginBoxes, ::testing::Values(kAccount, kMicroblog), rowName);

// The checks of the two sign-in frames before anything goes to the server. The account frame
// checks only that the e-mail is not empty, as typed; the microblog frame trims blanks, tabs and
// line ends and checks the address as well.
struct ValidationRow
{
    const char* name;
    const FrameRow* frame;
    const char* email;
    const char* password;
    const char* errorLabel; // the one error shown; the caret goes to its field
    const char* errorText;
};

const ValidationRow kValidationRows[] = {
    {"AccountBothEmpty", &kAccount, "", "", "labEmailError", "请输入登录的E-mail!"},
    {"AccountEmailEmpty", &kAccount, "", "pw", "labEmailError", "请输入登录的E-mail!"},
    {"AccountPasswordEmpty", &kAccount, "alice@example.com", "", "labPasswordError", "请填写密码！"},
    // Not trimmed: blanks count as an e-mail.
    {"AccountBlankEmail", &kAccount, " ", "", "labPasswordError", "请填写密码！"},
    {"MicroblogBothEmpty", &kMicroblog, "", "", "labEmailError", "请输入注册的E-mail!"},
    {"MicroblogBlankEmail", &kMicroblog, "  \t ", "pw", "labEmailError", "请输入注册的E-mail!"},
    {"MicroblogInvalidEmail", &kMicroblog, "  a b  ", "pw", "labEmailError", "请输入有效的E-mail!"},
    {"MicroblogInvalidEmailFirst", &kMicroblog, "a b", "", "labEmailError", "请输入有效的E-mail!"},
    {"MicroblogPasswordEmpty", &kMicroblog, "user", "", "labPasswordError", "请填写密码!"},
    // Tabs and line ends at the ends are trimmed away, so this address is valid.
    {"MicroblogTrimmedEmail", &kMicroblog, "\tuser\r\n", "", "labPasswordError", "请填写密码!"},
};

class FrameValidation : public LoginFixture, public ::testing::WithParamInterface<ValidationRow>
{
};

TEST_P(FrameValidation, ShowsOneErrorPlacesTheCaretAndSendsNothing)
{
    const ValidationRow& row = GetParam();
    const std::unique_ptr<LoginWindow> window = openWindow();
    (window.get()->*row.frame->show)();
    processEvents();
    auto* frame = qobject_cast<LoginFrame*>(window->currentFrame());
    ASSERT_NE(frame, nullptr);
    // Earlier errors of both fields disappear.
    frame->showEmailError("earlier");
    frame->showPasswordError("earlier");
    child<QLineEdit>(frame, "edEmail")->setText(QString::fromUtf8(row.email));
    child<QLineEdit>(frame, "edPassword")->setText(QString::fromUtf8(row.password));
    child<QCheckBox>(frame, "cbAutoLogin")->setFocus();
    row.frame->submit(*frame);
    waitForWindowRequests();
    const ErrorShown shown = shownError(*frame);
    EXPECT_EQ(shown.label, row.errorLabel);
    EXPECT_EQ(shown.text, QString::fromUtf8(row.errorText));
    EXPECT_EQ(caret(*window), shown.label == "labEmailError" ? "edEmail" : "edPassword");
    EXPECT_TRUE(m_server.targets().isEmpty());
    EXPECT_EQ(ending(*window), Ending::Open);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameValidation, ::testing::ValuesIn(kValidationRows),
                         [](const ::testing::TestParamInfo<ValidationRow>& info) {
                             return std::string(info.param.name);
                         });

// The microblog and registration requests are not guarded: a failure reaches the caller (the
// application's error display) and the frame stays as it was.
using FrameWithUnguardedRequest = FrameTest;

TEST_P(FrameWithUnguardedRequest, ARequestFailureIsNotCaughtAndChangesNothing)
{
    saveLogin("saved", "pw", true, true, GetParam().kind);
    ASSERT_NO_FATAL_FAILURE(open());
    fail(GetParam().operation);
    fill();
    GetParam().submit(*m_frame);
    ASSERT_TRUE(waitForWindowRequests());
    // The failure goes on to the application's error display.
    EXPECT_EQ(takeEscapedFailures().size(), 1);
    EXPECT_EQ(shownError(*m_frame).label, "");
    EXPECT_EQ(m_window->currentFrame(), m_frame);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(ending(*m_window), Ending::Open);
    EXPECT_EQ(savedLogin().userName, "saved");
    EXPECT_EQ(child<QLineEdit>(m_frame, "edEmail")->text(), "new@example.com");
    EXPECT_FALSE(QFile::exists(m_profile.dataHome() + "/quorvane/debug.txt"));
    // The request is over: the frame takes the next one.
    EXPECT_FALSE(m_frame->requestRunning());
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameWithUnguardedRequest, ::testing::Values(kMicroblog, kRegistration),
                         rowName);

} // namespace

} // namespace quorvane
