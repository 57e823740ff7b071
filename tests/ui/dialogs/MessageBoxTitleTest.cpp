// Every message box is wide enough for its whole title in the window manager's title bar.
#include "tests/ui/dialogs/DialogsFixture.h"
#include "tests/ui/dialogs/MessageBoxOnScreen.h"

#include "ui/skin/MessageBox.h"

#include <ostream>
#include <string>

namespace quorvane {

namespace {

struct TitleCase
{
    const char* name;
    const char* title;
    const char* text;
    QMessageBox::Icon icon;
};

// The row's name in a failure message.
void PrintTo(const TitleCase& c, std::ostream* out)
{
    *out << c.name;
}

const TitleCase kTitleCases[] = {
    {"ShortTitleShortText", "修改密码", "密码修改成功!", QMessageBox::Information},
    {"TheSettingsWarning", "系统设置", "无法保存“开机时自动启动”的设置。", QMessageBox::Warning},
    {"TheApplicationsTitle", "Quorvane", "0", QMessageBox::Critical},
    {"TitleLongerThanItsText", "Quorvane 无法连接到服务器，请检查网络设置", "好", QMessageBox::NoIcon},
};

class MessageBoxTitleTest : public DialogsFixture, public ::testing::WithParamInterface<TitleCase>
{
};

TEST_P(MessageBoxTitleTest, TheBoxIsWideEnoughForItsTitle)
{
    const TitleCase& c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    const MessageBoxOnScreen box = catchMessageBox(
        [&] { MessageBox::show(nullptr, title, QString::fromUtf8(c.text), QMessageBox::Ok, c.icon); });
    EXPECT_EQ(box.title, title);
    EXPECT_GE(box.width, widthForTitle(title));
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxTitleTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace quorvane
