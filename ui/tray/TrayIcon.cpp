#include "ui/tray/TrayIcon.h"

#include "resources/SkinResources.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace quorvane {

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

TrayIcon::TrayIcon(std::function<bool()> accountSession, QObject* parent)
    : QObject(parent), m_accountSession(std::move(accountSession)), m_menu(std::make_unique<QMenu>())
{
    setObjectName(QStringLiteral("tray"));
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    QAction* open = addItem(m_menu.get(), "miOpen", QStringLiteral("打开Quorvane"));
    QAction* settings = addItem(m_menu.get(), "miSetting", QStringLiteral("系统设置(&S)..."));
    m_miChangePassword = addItem(m_menu.get(), "miChangePassword", QStringLiteral("修改密码..."));
    QAction* webSite = addItem(m_menu.get(), "miWebSite", QStringLiteral("Selvor网站"));
    QAction* about = addItem(m_menu.get(), "miAbout", QStringLiteral("关于"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("miSeparator"));
    QAction* exit = addItem(m_menu.get(), "miExit", QStringLiteral("退出"));

    connect(m_menu.get(), &QMenu::aboutToShow, this,
            [this] { m_miChangePassword->setVisible(m_accountSession && m_accountSession()); });
    connect(open, &QAction::triggered, this, &TrayIcon::openRequested);
    connect(settings, &QAction::triggered, this, &TrayIcon::settingsRequested);
    connect(m_miChangePassword, &QAction::triggered, this, &TrayIcon::changePasswordRequested);
    connect(webSite, &QAction::triggered, this, &TrayIcon::webSiteRequested);
    connect(about, &QAction::triggered, this, &TrayIcon::aboutRequested);
    connect(exit, &QAction::triggered, this, &TrayIcon::exitRequested);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::show()
{
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon(applicationIcon(), this);
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    m_icon->setToolTip(toolTip());
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit openRequested();
    });
    m_icon->show();
}

void TrayIcon::setNotice(const QString& notice)
{
    // The sign-in may say so before the icon is shown; the icon then starts with it.
    m_notice = notice;
    if (m_icon)
        m_icon->setToolTip(toolTip());
}

QString TrayIcon::toolTip() const
{
    return m_notice.isEmpty() ? QStringLiteral("Quorvane") : m_notice;
}

} // namespace quorvane
