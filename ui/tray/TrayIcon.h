#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quorvane {

// The client's icon in the notification area and its menu: "打开Quorvane", the settings, the
// password (for an account session only), the company's site, About and "退出". It asks for all
// of them with signals; the client decides. A click or double click on the icon asks to open.
class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    // `accountSession` tells at each opening of the menu whether the session has a password of
    // the service's own, which "修改密码..." changes; a microblog session has none.
    explicit TrayIcon(std::function<bool()> accountSession, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon into the notification area; made without it, it appears once sign-in begins.
    void show();
    // What the tip tells besides the client's name: `notice` (that the sign-in waits, say) until it
    // is called again with an empty text, which gives back "Quorvane".
    void setNotice(const QString& notice);

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu.get(); }

signals:
    void openRequested();
    void settingsRequested();
    void changePasswordRequested();
    void webSiteRequested();
    void aboutRequested();
    void exitRequested();

private:
    QString toolTip() const;

    std::function<bool()> m_accountSession;
    // A menu has no owner among QObjects here: the tray icon shows it but does not own it.
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QAction* m_miChangePassword = nullptr;
    QString m_notice;
};

} // namespace quorvane
