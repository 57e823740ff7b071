#include "ui/skin/MessageBox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

struct TestHooks
{
    QMutex mutex;
    bool on = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<ShownMessage> shown;
};

TestHooks& testHooks()
{
    static TestHooks hooks;
    return hooks;
}

QMessageBox::StandardButton defaultOf(QMessageBox::StandardButtons buttons)
{
    for (const auto button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel,
                              QMessageBox::Retry, QMessageBox::Abort, QMessageBox::Ignore}) {
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

// The buttons a title bar may carry on each side of its title: the window menu or icon on one,
// minimise, maximise and close on the other.
constexpr int kTitleBarButtons = 3;

// The window manager draws the box's title in its own title bar, between the bar's buttons, in
// its own font; a box sized for its text alone shows a short title cut ("修…码"). The title is
// centred, so the buttons' room is kept on both sides. The box still fits the screen.
void makeRoomForTitle(QMessageBox& box)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // Most window managers set titles in bold.
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A title-bar button is about as wide as the bar is high: some two lines of the title.
    const int buttonWidth = 2 * metrics.height();
    int width = metrics.horizontalAdvance(box.windowTitle()) + 2 * kTitleBarButtons * buttonWidth;
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // QMessageBox gives itself the width its layout needs when it shows; a row of that width
    // below the buttons widens the box and shows nothing.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* owner, const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                             QMessageBox::StandardButton defaultButton)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    if (defaultButton == QMessageBox::NoButton)
        defaultButton = defaultOf(buttons);
    {
        TestHooks& hooks = testHooks();
        QMutexLocker lock(&hooks.mutex);
        if (hooks.on) {
            hooks.shown.append({title, text, buttons, icon});
            return hooks.answers.isEmpty() ? defaultButton : hooks.answers.dequeue();
        }
    }
    QMessageBox box(icon, title, text, buttons, owner);
    // Texts often come from outside (a server's message, an HTTP status line, a page's alert):
    // they are shown as they stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    makeRoomForTitle(box);
    const int answer = box.exec();
    // exec() gives the standard button clicked, or the escape button when the box was closed.
    return static_cast<QMessageBox::StandardButton>(answer);
}

void MessageBox::information(QWidget* owner, const QString& title, const QString& text)
{
    show(owner, title, text, QMessageBox::Ok, QMessageBox::Information);
}

void MessageBox::warning(QWidget* owner, const QString& title, const QString& text)
{
    show(owner, title, text, QMessageBox::Ok, QMessageBox::Warning);
}

void MessageBox::critical(QWidget* owner, const QString& title, const QString& text)
{
    show(owner, title, text, QMessageBox::Ok, QMessageBox::Critical);
}

bool MessageBox::question(QWidget* owner, const QString& title, const QString& text)
{
    return show(owner, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) ==
           QMessageBox::Yes;
}

void MessageBox::setTestMode(bool on)
{
    TestHooks& hooks = testHooks();
    QMutexLocker lock(&hooks.mutex);
    hooks.on = on;
    hooks.answers.clear();
    hooks.shown.clear();
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    TestHooks& hooks = testHooks();
    QMutexLocker lock(&hooks.mutex);
    hooks.on = true;
    hooks.answers.enqueue(answer);
}

QList<ShownMessage> MessageBox::shown()
{
    TestHooks& hooks = testHooks();
    QMutexLocker lock(&hooks.mutex);
    return hooks.shown;
}

QList<ShownMessage> MessageBox::takeShown()
{
    TestHooks& hooks = testHooks();
    QMutexLocker lock(&hooks.mutex);
    return std::exchange(hooks.shown, {});
}

} // namespace quorvane
