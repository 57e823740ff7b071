#include "tests/ui/login/LoginFixture.h"

#include "tests/support/WindowRequests.h"

#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "platform/AnsiCodePage.h"
#include "platform/PrivateProfile.h"
#include "ui/login/LoginFrame.h"
#include "ui/skin/MessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace quorvane {

LoginFixture::LoginFixture()
{
    TempProfile::writeFile(m_profile.configFile(),
                           "[Common]\r\napp_root=" + m_server.url().toLatin1() + "\r\n");
    MessageBox::setTestMode(true);
    MessageBox::takeShown();
}

LoginFixture::~LoginFixture()
{
    processEvents();
    MessageBox::takeShown();
}

SavedLogin LoginFixture::savedLogin() const
{
    // As stored in the file, whatever the window's own configuration has read.
    return ConfigStore(m_profile.dataFolder()).loadConfigInfo();
}

void LoginFixture::saveLogin(const QString& userName, const QString& password, bool rememberPass,
                             bool autoLogin, AccountKind kind)
{
    m_config.saveConfigInfo({userName, password, rememberPass, autoLogin, kind});
}

QString LoginFixture::iniValue(const char* key) const
{
    return readProfileString(m_profile.configFile(), QString::fromLatin1(ConfigKey::kSection),
                             QString::fromLatin1(key), QStringLiteral("<none>"));
}

std::string LoginFixture::replyBody(const std::string& elements)
{
    return toAnsi(QString::fromStdString("<responsed>" + elements + "</responsed>")).toStdString();
}

QString LoginFixture::param(const httplib::Request& request, const char* name)
{
    return fromAnsi(QByteArray::fromStdString(request.get_param_value(name)));
}

void LoginFixture::answer(const std::string& operation, const std::string& elements)
{
    m_server.reply("/quorvane2/users/" + operation, replyBody(elements));
}

void LoginFixture::fail(const std::string& operation)
{
    m_server.reply("/quorvane2/users/" + operation, "<html>down</html>", 500, "text/html");
}

QStringList LoginFixture::requests() const
{
    QStringList requests;
    for (const QString& target : m_server.targets())
        requests << target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
    return requests;
}

std::unique_ptr<LoginWindow> LoginFixture::openWindow()
{
    return openWindow(m_session);
}

std::unique_ptr<LoginWindow> LoginFixture::openWindow(Session& session)
{
    auto window = std::make_unique<LoginWindow>(session, m_config);
    watchEnding(*window);
    EXPECT_TRUE(showAndActivate(*window));
    return window;
}

namespace {

// Notes the result a window ends with; a child of the window.
class EndingWatch final : public QObject
{
public:
    explicit EndingWatch(QDialog& window) : QObject(&window)
    {
        connect(&window, &QDialog::finished, this, [this](int result) {
            ending = result == QDialog::Accepted ? Ending::Accepted : Ending::Rejected;
        });
    }
    Ending ending = Ending::Open;
};

} // namespace

void watchEnding(LoginWindow& window)
{
    new EndingWatch(window);
}

Ending ending(const LoginWindow& window)
{
    for (QObject* child : window.children()) {
        if (const auto* watch = dynamic_cast<EndingWatch*>(child))
            return watch->ending;
    }
    ADD_FAILURE() << "the window's ending is not watched";
    return Ending::Open;
}

bool showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowExposed(&window, 10000) && QTest::qWaitForWindowActive(&window, 10000);
}

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void pressKey(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
    waitForWindowRequests();
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    waitForWindowRequests();
}

ErrorShown shownError(const LoginFrame& frame)
{
    ErrorShown shown;
    int visible = 0;
    for (const QLabel* label : frame.findChildren<QLabel*>()) {
        if (!label->objectName().endsWith(QLatin1String("Error")) || label->isHidden())
            continue;
        ++visible;
        shown = {label->objectName(), label->text()};
        // The icon beside the label shows with it.
        const QString icon = QStringLiteral("img") + label->objectName().mid(3);
        const QWidget* image = frame.findChild<QWidget*>(icon);
        EXPECT_TRUE(image && !image->isHidden()) << icon.toStdString();
    }
    EXPECT_LE(visible, 1) << "more than one error shown";
    return shown;
}

QString caret(const QWidget& window)
{
    const QWidget* focus = window.focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace quorvane
