#include "ui/login/LoginWindow.h"

#include "ui/skin/WindowPlacement.h"

#include "config/ConfigStore.h"
#include "resources/SkinPictures.h"
#include "resources/SkinResources.h"
#include "ui/login/AccountLoginFrame.h"
#include "ui/login/MicroblogLoginFrame.h"
#include "ui/login/RegistrationFrame.h"
#include "ui/skin/BorderLine.h"
#include "ui/skin/ButtonTips.h"
#include "ui/skin/DragImage.h"
#include "ui/skin/Fonts.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/RequestRunner.h"
#include "ui/skin/SkinBitmap.h"
#include "ui/skin/TitleBar.h"
#include "ui/skin/WindowRegion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <utility>

namespace quorvane {

namespace {

constexpr QSize kClientSize(455, 350);
constexpr int kMargin = 2;
constexpr int kTitleHeight = TitleBar::kHeight;
constexpr int kSideWidth = 150;
constexpr int kCornerEllipse = 15;
const QColor kFrameHostColor(35, 83, 141);

} // namespace

LoginWindow::LoginWindow(Session& session, ConfigStore& config, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session), m_config(config),
      m_trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
    setObjectName(QStringLiteral("loginWindow"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(applicationIcon());
    setWindowModality(Qt::ApplicationModal);
    setFont(songFont(16));
    // Key preview: the window sees every key before the focused control does.
    qApp->installEventFilter(this);
    fillBackground(this, kFrameHostColor);
    resize(kClientSize);

    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titlePicture = new DragImage(m_titleBar);
    m_titlePicture->setObjectName(QStringLiteral("titlePicture"));
    m_titlePicture->setPicture(skinBitmap(QString::fromLatin1(SkinPicture::LoginTitle)));
    m_minimizeButton = new ImageButton(QStringLiteral("MIN"), ImageButton::States::Two, m_titleBar);
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_minimizeButton->setToolTip(minimizeTip());
    m_minimizeButton->move(381, 8);
    m_closeButton = new ImageButton(QStringLiteral("CLOSE"), ImageButton::States::Two, m_titleBar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setToolTip(closeTip());
    m_closeButton->move(415, 8);

    m_sidePicture = new Image(this);
    m_sidePicture->setObjectName(QStringLiteral("sidePicture"));
    m_sidePicture->setPicture(skinBitmap(QString::fromLatin1(SkinPicture::LoginSide)));

    m_frameHost = new QWidget(this);
    m_frameHost->setObjectName(QStringLiteral("frameHost"));
    fillBackground(m_frameHost, kFrameHostColor);
    // The frames' requests: the frame shown is disabled while one runs; the title bar's buttons
    // still minimise and close the window.
    m_requestRunner = new RequestRunner(this, {m_frameHost});
    layOut();

    connect(m_minimizeButton, &ImageButton::clicked, this, &LoginWindow::onMinimizeClicked);
    connect(m_closeButton, &ImageButton::clicked, this, &LoginWindow::reject);

    // The window is not visible yet, so no frame places the caret here; FormShow does.
    if (m_config.getAccountKind() == AccountKind::Microblog)
        adopt(new MicroblogLoginFrame(m_frameHost, m_session, m_config, *m_requestRunner));
    else
        adopt(new AccountLoginFrame(m_frameHost, m_session, m_config, *m_requestRunner));

    updateRegion(this, kCornerEllipse);
}

LoginWindow::~LoginWindow()
{
    qApp->removeEventFilter(this);
}

int LoginWindow::exec()
{
    // Inside the work area, its title bar on the screen however large the scale.
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    return QDialog::exec();
}

void LoginWindow::done(int result)
{
    // Nobody waits for the answer of a sign-in that is still running.
    m_requestRunner->cancel();
    if (!isHidden()) {
        QDialog::done(result);
        return;
    }
    // Hidden to the tray: QDialog ends exec only by hiding a shown window, so the window is shown
    // for that, though not on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    QWidget::setVisible(true);
    QDialog::done(result);
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

void LoginWindow::setVisible(bool visible)
{
    // QDialog's own showing hands the focus on as if Tab had, which lights a focused button.
    if (visible)
        QWidget::setVisible(true);
    else
        QDialog::setVisible(false);
}

void LoginWindow::setTrayAvailability(std::function<bool()> trayAvailable)
{
    m_trayAvailable = std::move(trayAvailable);
}

QString LoginWindow::waitingForNetworkText()
{
    return QStringLiteral("等待网络连接，稍后自动登录…");
}

void LoginWindow::showNotice(const QString& text)
{
    if (auto* frame = qobject_cast<LoginFrame*>(m_currentFrame))
        frame->showEmailError(text);
}

void LoginWindow::showWaitingForNetwork(bool waiting)
{
    if (waiting) {
        showNotice(waitingForNetworkText());
        return;
    }
    if (auto* frame = qobject_cast<LoginFrame*>(m_currentFrame))
        frame->hideErrors();
}

void LoginWindow::adopt(LoginFrame* frame)
{
    connect(frame, &LoginFrame::signedIn, this, &LoginWindow::accept);
    connect(frame, &LoginFrame::registerRequested, this, &LoginWindow::showRegistrationFrame);
    connect(frame, &LoginFrame::microblogRequested, this, &LoginWindow::showMicroblogLoginFrame);
    connect(frame, &LoginFrame::backRequested, this, &LoginWindow::showAccountLoginFrame);
    m_currentFrame = frame;
}

void LoginWindow::showAccountLoginFrame()
{
    auto* frame = new AccountLoginFrame(m_frameHost, m_session, m_config, *m_requestRunner);
    adopt(frame);
    frame->show();
}

void LoginWindow::showRegistrationFrame()
{
    auto* frame = new RegistrationFrame(m_frameHost, m_session, m_config, *m_requestRunner);
    adopt(frame);
    frame->show();
}

void LoginWindow::showMicroblogLoginFrame()
{
    auto* frame = new MicroblogLoginFrame(m_frameHost, m_session, m_config, *m_requestRunner);
    adopt(frame);
    frame->show();
    frame->focusFirstEmpty();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A key the focused control leaves alone travels on to its parents, each of which passes
    // through this filter; only its first stop, the control with the caret, counts.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (watched != first || QApplication::activeModalWidget() != this)
        return false;
    // A button reached with Tab is pressed by Enter itself.
    if (qobject_cast<ImageButton*>(first))
        return false;
    onKeyPress();
    // Not consumed: the key goes on to the focused control.
    return false;
}

void LoginWindow::onKeyPress()
{
    if (auto* frame = qobject_cast<AccountLoginFrame*>(m_currentFrame))
        frame->submitLogin();
    else if (auto* frame = qobject_cast<RegistrationFrame*>(m_currentFrame))
        frame->submitReg();
    else if (auto* frame = qobject_cast<MicroblogLoginFrame*>(m_currentFrame))
        frame->submitMicroblogLogin();
}

void LoginWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches the window when the control with the caret leaves it alone, and ends the
    // window as its close button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    // Not QDialog's: Enter is the frames' (see eventFilter), and no other key ends the window.
    QWidget::keyPressEvent(event);
}

void LoginWindow::showEvent(QShowEvent* event)
{
    // Not QDialog's: exec places the window, and the tray or the task bar brings it back where it
    // was.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        onShown();
}

void LoginWindow::onShown()
{
    if (auto* frame = qobject_cast<AccountLoginFrame*>(m_currentFrame))
        frame->focusFirstEmpty();
    else if (auto* frame = qobject_cast<MicroblogLoginFrame*>(m_currentFrame))
        frame->focusFirstEmpty();
}

void LoginWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
    updateRegion(this, kCornerEllipse);
}

void LoginWindow::layOut()
{
    const int innerWidth = width() - 2 * kMargin;
    const int innerHeight = height() - 2 * kMargin;
    m_titleBar->setGeometry(kMargin, kMargin, innerWidth, kTitleHeight);
    m_titlePicture->move(0, 0);
    m_sidePicture->move(kMargin, kMargin + kTitleHeight);
    m_frameHost->setGeometry(kMargin + kSideWidth, kMargin + kTitleHeight, innerWidth - kSideWidth,
                             innerHeight - kTitleHeight);
}

void LoginWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    paintBorderLine(this);
}

void LoginWindow::onMinimizeClicked()
{
    // exec goes on running: QDialog's hide would end it. Hidden, the window comes back through the tray icon;
    // without a tray nothing would be left to bring it back but a second start, so it waits on the task bar.
    if (m_trayAvailable())
        QWidget::setVisible(false);
    else
        showMinimized();
}

} // namespace quorvane
