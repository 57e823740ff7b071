#include "ui/main/MainWindow.h"

#include "platform/Shell.h"
#include "resources/SkinPictures.h"
#include "resources/SkinResources.h"
#include "server/WebOrigin.h"
#include "ui/skin/BorderLine.h"
#include "ui/skin/ButtonTips.h"
#include "ui/skin/DragImage.h"
#include "ui/skin/Fonts.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/NoBrowserNotice.h"
#include "ui/skin/SkinBitmap.h"
#include "ui/skin/TitleBar.h"
#include "ui/skin/WindowPlacement.h"
#include "ui/skin/WindowRegion.h"
#include "ui/web/BrowserMessageFilter.h"
#include "ui/web/BrowserPage.h"
#include "ui/web/BrowserView.h"
#include "ui/web/ClientUrl.h"
#include "ui/web/NavigateUrl.h"
#include "ui/web/PageRest.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

#include <memory>

namespace quorvane {

namespace {

constexpr QSize kClientSize(995, 724);
constexpr int kTitleHeight = TitleBar::kHeight;
constexpr int kCornerEllipse = 15;

Image* addPicture(QWidget* parent, const char* name, const char* picture, QPoint pos)
{
    auto* image = new Image(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setPicture(skinBitmap(QString::fromLatin1(picture)));
    image->move(pos);
    return image;
}

// A transparent caption in the window's font; user names are shown as typed, never as markup.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QColor& color, QPoint pos)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(songFont(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    placeLabel(label, pos.x(), pos.y(), kSongAscent);
    return label;
}

ImageButton* addButton(QWidget* parent, const char* name, const char* word, const QString& tip, QPoint pos)
{
    auto* button = new ImageButton(QString::fromLatin1(word), ImageButton::States::Three, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    // The keyboard belongs to the web page (Tab walks its links); the title bar stays out of it.
    button->setFocusPolicy(Qt::NoFocus);
    button->move(pos);
    return button;
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(applicationIcon());
    // What shows around the browser panel, beside the border line.
    fillBackground(this, kBorderLineColor);
    resize(kClientSize);
    createBrowser();
}

MainWindow::~MainWindow() = default;

void MainWindow::publishHandle()
{
    // The window system may give the window a new id, for instance when the browser first
    // draws into it; a second start must find the window by its current one.
    const WId id = internalWinId();
    if (!m_handlePublished || id == 0)
        return;
    emit windowIdChanged(static_cast<qint64>(id));
}

void MainWindow::createChrome()
{
    if (m_titleBar)
        return;
    createTitleBar();
    createMenus();

    // A second start of the client finds this window through the stored id. The native window
    // comes after the start page's navigation has begun, which it would otherwise slow down.
    m_handlePublished = true;
    emit windowIdChanged(static_cast<qint64>(winId()));
}

void MainWindow::createTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setGeometry(0, 0, width(), kTitleHeight);

    m_titlePicture = new DragImage(m_titleBar);
    m_titlePicture->setObjectName(QStringLiteral("titlePicture"));
    m_titlePicture->setPicture(skinBitmap(QString::fromLatin1(SkinPicture::MainTitle)));

    m_labWelcome = addLabel(m_titleBar, "labWelcome", QStringLiteral("欢迎！"), Qt::white, {624, 10});
    m_labUserName = addLabel(m_titleBar, "labUserName", QString(), Qt::yellow, {666, 9});
    m_imgCertified = addPicture(m_titleBar, "imgCertified", SkinPicture::CertifiedBadge, {774, 6});
    m_imgCertified->setToolTip(QStringLiteral("认证企业"));
    m_imgSplit = addPicture(m_titleBar, "imgSplit", SkinPicture::TitleSplit, {794, 11});
    m_imgEmail = addPicture(m_titleBar, "imgEmail", SkinPicture::TitleEmail, {803, 11});
    m_imgEmail->setCursor(Qt::PointingHandCursor);
    m_labFeedback = addLabel(m_titleBar, "labFeedback", QStringLiteral("  意见反馈"), Qt::white, {817, 10});
    m_labFeedback->setCursor(Qt::PointingHandCursor);
    m_titleSeparator = addPicture(m_titleBar, "titleSeparator", SkinPicture::TitleSeparator, {879, 12});

    m_optionButton = addButton(m_titleBar, "optionButton", "OPTION", optionTip(), {885, 6});
    m_minimizeButton = addButton(m_titleBar, "minimizeButton", "MIN", minimizeTip(), {912, 8});
    m_closeButton = addButton(m_titleBar, "closeButton", "CLOSE", closeTip(), {946, 8});

    m_titleShift = 0;
    shiftTitleBarItems();
    m_imgEmail->installEventFilter(this);
    m_labFeedback->installEventFilter(this);
    connect(m_optionButton, &ImageButton::clicked, this, &MainWindow::onOptionClicked);
    connect(m_minimizeButton, &ImageButton::clicked, this, &MainWindow::onMinimizeClicked);
    connect(m_closeButton, &ImageButton::clicked, this, &MainWindow::onCloseClicked);
}

void MainWindow::createBrowser()
{
    m_browserPanel = new QWidget(this);
    m_browserPanel->setObjectName(QStringLiteral("browserPanel"));
    fillBackground(m_browserPanel, Qt::white);
    m_browser = new BrowserView(m_browserPanel);
    m_browser->setObjectName(QStringLiteral("browser"));
    layoutBrowser();

    connect(m_browser->browserPage(), &BrowserPage::clientUrl, this, &MainWindow::onClientUrl);
    connect(m_browser, &QWebEngineView::loadFinished, this, &MainWindow::pageLoaded);
    connect(m_browser, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        // The offline page and the empty page of the engine's start are no address to go back to.
        if (isWebAddress(url))
            emit pageAddressChanged(urlText(url));
    });
    // A server back from an outage may have forgotten the session: the client checks it before
    // the page asks again, so that the server's "signed out" page does not take its place.
    m_browser->browserPage()->setReloadOnReturn(false);
    connect(m_browser->browserPage(), &BrowserPage::serverAnswersAgain, this,
            &MainWindow::pageSessionInDoubt);
    connect(m_browser->browserPage(), &BrowserPage::applicationPageRefused, this,
            &MainWindow::pageSessionInDoubt);
    connect(m_browser->browserPage(), &BrowserPage::newWindow, this,
            [this](const QString& url, QWebEnginePage*&, bool& cancel) { onNewWindow(url, cancel); });
    // The browser's own right-click menu never opens.
    m_browserFilter = new BrowserMessageFilter(this, m_browser);
    m_browserFilter->setObjectName(QStringLiteral("browserFilter"));
    // A client spends most of its life hidden in the tray; its page then costs nearly nothing.
    m_pageRest = new PageRest(this, m_browser->page());
}

void MainWindow::createMenus()
{
    m_optionMenu = new QMenu(this);
    m_optionMenu->setObjectName(QStringLiteral("optionMenu"));
    m_miSystemSetting = addItem(m_optionMenu, "miSystemSetting", QStringLiteral("系统设置"));
    m_miChangePassword2 = addItem(m_optionMenu, "miChangePassword2", QStringLiteral("修改密码"));
    m_miWebSite2 = addItem(m_optionMenu, "miWebSite2", QStringLiteral("Selvor网站"));
    m_miAbout2 = addItem(m_optionMenu, "miAbout2", QStringLiteral("关于"));
    m_miSeparator2 = m_optionMenu->addSeparator();
    m_miSeparator2->setObjectName(QStringLiteral("miSeparator2"));
    m_miExit2 = addItem(m_optionMenu, "miExit2", QStringLiteral("退出"));
    m_miSeparator2->setVisible(false);
    m_miExit2->setVisible(false);

    connect(m_optionMenu, &QMenu::aboutToShow, this, [this] {
        changePasswordPopup(m_miChangePassword2);
        // Without a tray this menu is the only way to quit.
        const bool noTray = !trayAvailable();
        m_miSeparator2->setVisible(noTray);
        m_miExit2->setVisible(noTray);
    });
    connect(m_miSystemSetting, &QAction::triggered, this, &MainWindow::settingsRequested);
    connect(m_miChangePassword2, &QAction::triggered, this, &MainWindow::changePasswordRequested);
    connect(m_miWebSite2, &QAction::triggered, this, &MainWindow::webSiteRequested);
    connect(m_miAbout2, &QAction::triggered, this, &MainWindow::aboutRequested);
    connect(m_miExit2, &QAction::triggered, this, &MainWindow::onExit);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange)
        publishHandle();
    return QWidget::event(event);
}

void MainWindow::beginSignIn()
{
    if (m_loginStarted)
        return;
    m_loginStarted = true;
    createChrome();
    layoutBrowser();
    // The engine starts the page's renderer process now, while the sign-in request is on its way,
    // instead of after the answer; the start page then loads in it. An empty page asks nothing
    // of any server.
    if (!m_pageRequested)
        m_browser->load(QUrl(QStringLiteral("about:blank")));
}

void MainWindow::showSignedIn(const QString& startPageUrl, const SignedInUser& user)
{
    m_allowClose = false;
    m_user = user;
    // The sign-in is over: a beginSignIn that comes after has nothing left to prepare, and the
    // browser follows the window's size from now on.
    m_loginStarted = true;
    // The start page is on its way while the rest of the window is made, when the sign-in
    // answer came before the sign-in began.
    if (!startPageUrl.isEmpty())
        navigateTo(startPageUrl);
    createChrome();
    m_closeButton->showNormalPicture();
    m_minimizeButton->showNormalPicture();
    m_optionButton->showNormalPicture();
    updateRegion();
    m_labUserName->setText(user.userName);
    placeUserName();
    bringToFront();
}

void MainWindow::placeUserName()
{
    m_labUserName->adjustSize();
    // The greeting and the name stay right-aligned against the badge or the separator.
    if (m_user && m_user->certified) {
        m_imgCertified->show();
        m_labUserName->move(m_imgCertified->x() - m_labUserName->width() - 2, m_labUserName->y());
    } else {
        m_imgCertified->hide();
        m_labUserName->move(m_imgSplit->x() - m_labUserName->width() - 5, m_labUserName->y());
    }
    m_labWelcome->move(m_labUserName->x() - m_labWelcome->width() - 5, m_labWelcome->y());
}

void MainWindow::bringToFront()
{
    if (!m_placed) {
        // Centred on the work area when first shown, and made smaller where the screen is (a
        // small screen at a large scale): all of a borderless window must be on the screen.
        m_placed = true;
        const QRect work = workAreaOf(this);
        if (!work.isEmpty())
            setGeometry(fitIntoWorkArea(kClientSize, work));
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &MainWindow::fitToScreen);
        if (QScreen* shownOn = screen())
            m_screenArea =
                connect(shownOn, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen);
    }
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::fitToScreen()
{
    // The screen, its work area or its scale has changed: the window stays where it was as far as
    // the new area allows, and takes back its own size where there is room.
    if (QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr) {
        disconnect(m_screenArea);
        m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen);
    }
    const QRect work = workAreaOf(this);
    if (work.isEmpty())
        return;
    const QPoint topLeft = pos();
    const QRect placed = fitIntoWorkArea(kClientSize, work, &topLeft);
    if (placed != geometry())
        setGeometry(placed);
}

void MainWindow::shiftTitleBarItems()
{
    if (!m_titleBar)
        return;
    // In a window narrower than its own width the buttons and links keep to the right-hand edge;
    // the title picture on the left gives way under them.
    const int shift = qMin(0, width() - kClientSize.width());
    const int by = shift - m_titleShift;
    m_titleShift = shift;
    if (by == 0)
        return;
    for (QWidget* item : std::initializer_list<QWidget*>{
             m_labWelcome, m_labUserName, m_imgCertified, m_imgSplit, m_imgEmail, m_labFeedback,
             m_titleSeparator, m_optionButton, m_minimizeButton, m_closeButton})
        item->move(item->x() + by, item->y());
}

void MainWindow::hideToTray()
{
    if (!trayAvailable()) {
        showMinimized();
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
}

void MainWindow::setTrayAvailability(std::function<bool()> trayAvailable)
{
    m_trayAvailable = std::move(trayAvailable);
}

void MainWindow::exitApplication()
{
    m_allowClose = true;
    close();
}

void MainWindow::navigateTo(const QString& url)
{
    m_pageRest->wake();
    m_pageRequested = true;
    navigateUrl(m_browser, url);
}

void MainWindow::retryOfflinePage()
{
    m_browser->browserPage()->retryOfflinePage();
}

void MainWindow::setHiddenPageDiscardDelay(std::chrono::milliseconds delay)
{
    m_pageRest->setDiscardAfter(delay);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_allowClose) {
        // After sign-in, closing from the task bar or the system menu only hides the window.
        event->ignore();
        hideToTray();
        return;
    }
    event->accept();
    // The application does not end with its last window; closing this one ends it.
    QCoreApplication::exit(0);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_titleBar)
        m_titleBar->setGeometry(0, 0, width(), kTitleHeight);
    shiftTitleBarItems();
    if (m_loginStarted)
        layoutBrowser();
    updateRegion();
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    paintBorderLine(this);
}

void MainWindow::layoutBrowser()
{
    // The browser reaches 2 pixels past the panel's left edge and 1 past its top and bottom;
    // the panel clips those strips.
    m_browserPanel->setGeometry(2, kTitleHeight, width() - 4, height() - kTitleHeight - 2);
    m_browser->setGeometry(-2, -1, m_browserPanel->width() + 2, m_browserPanel->height() + 2);
}

void MainWindow::updateRegion()
{
    quorvane::updateRegion(this, kCornerEllipse, m_browserPanel);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_imgEmail && watched != m_labFeedback)
        return QWidget::eventFilter(watched, event);
    auto* link = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedLink = event->type() == QEvent::MouseButtonPress ? link : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton) {
            const bool click = m_pressedLink == link && link->rect().contains(release->position().toPoint());
            m_pressedLink = nullptr;
            if (click)
                emit feedbackRequested();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::onOptionClicked()
{
    // The menu runs inside the click, so the button shows its pressed picture while it is open.
    const QPoint below = m_optionButton->mapTo(this, QPoint(0, m_optionButton->height() + 10));
    m_optionMenu->exec(mapToGlobal(below));
}

void MainWindow::onMinimizeClicked()
{
    hideToTray();
}

void MainWindow::onCloseClicked()
{
    emit closeRequested();
}

void MainWindow::onExit()
{
    // The client ends, and closes this window with everything else.
    emit exitRequested();
}

void MainWindow::changePasswordPopup(QAction* item)
{
    // A microblog session has no password of ours to change.
    item->setVisible(m_user && m_user->accountLogin);
}

void MainWindow::onClientUrl(const QString& url)
{
    // "open" hands its address to the default browser on the page's behalf; the user clicked for
    // it and hears when no browser took it.
    const BrowserHandOverWatch handOver;
    handleClientUrl(url, ClientUrlListener::MainWindow, {.close = [this] { hideToTray(); }, .show = {}});
    if (handOver.failed())
        tellNoBrowser(this);
}

void MainWindow::onNewWindow(const QString& url, bool& cancel)
{
    // Handled here in every case: nothing opens with this page as its opener.
    cancel = true;
    emit newWindowRequested(QUrl(url));
}

} // namespace quorvane
