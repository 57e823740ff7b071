#pragma once

#include "ui/web/HandOverLimit.h"
#include "webhost/WebWindows.h"
#include "webhost/WebWindowsOptions.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace quorvane {

class MainWindow;
class NotificationPopup;
class ShareWindow;

// The windows that show pages, in this process: the web host's own, and a test's. The main window
// and the pop-up are made at once (the engine starts with them); a share window is made for each
// share and closes for good; the feedback window is one at a time.
//
// The page's requests for new windows are served here: a share page in the share window, any
// other web address in the user's browser. The pop-up's "show" loads its address in the main
// window and brings that up.
class LocalWebWindows final : public WebWindows
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalWebWindows)

public:
    explicit LocalWebWindows(const WebWindowsOptions& options = {}, QObject* parent = nullptr);
    ~LocalWebWindows() override;

    void prepare() override;
    void setSignedInUser(const SignedInUser& user) override;
    void showMain(const QString& url) override;
    void navigateMain(const QString& url) override;
    void hideMain() override;
    void retryOfflinePage() override;
    void showNotification(const Reply& notification) override;
    void openFeedback(const QString& url) override;
    void quit() override;
    qint64 foreignMainWindowId() const override { return 0; }

    MainWindow& mainWindow() const { return *m_mainWindow; }
    NotificationPopup& popup() const { return *m_popup; }
    // The share window until the user closes it: made for the next share after that.
    ShareWindow* shareWindow() const;

signals:
    // The main window's page moved to this web address.
    void pageAddressChanged(const QString& url);

private:
    // A page's request for a new window: a share page loads afresh in the share window, any other
    // web address opens in the user's browser, anything else is dropped.
    void openNewWindow(const QUrl& url);
    ShareWindow* createShareWindow();

    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<NotificationPopup> m_popup;
    HandOverLimit m_browserHandOvers;
    std::optional<SignedInUser> m_user;
    // The title bar shows m_user.
    bool m_userShown = false;
};

} // namespace quorvane
