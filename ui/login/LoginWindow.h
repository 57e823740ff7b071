#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

namespace quorvane {

class ConfigStore;
class DragImage;
class LoginFrame;
class Session;
class Image;
class ImageButton;
class RequestRunner;

// The modal login window: a title bar, a side picture and a host panel that shows one of three
// exchangeable frames (account login, microblog login, registration).
//
// The client makes it, runs exec and destroys it afterwards: accepted, a user is signed in and
// the session holds the sign-in; rejected, the user closed the window. The minimise button hides
// the window where the tray icon can bring it back, and otherwise minimises it to the task bar;
// exec goes on running either way, so the client keeps a pointer to it while exec runs and brings
// it back in its normal state. Escape ends it as the close button does.
class LoginWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginWindow)

public:
    // The frames sign in through `session`.
    LoginWindow(Session& session, ConfigStore& config, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Shows the window centred on the desktop and runs until it is done.
    int exec() override;
    // Also when the window is hidden to the tray.
    void done(int result) override;
    void setVisible(bool visible) override;
    // Whether the desktop has a tray that the client's icon can sit in, which decides what the
    // minimise button does: the system's answer unless the client or a test says otherwise.
    void setTrayAvailability(std::function<bool()> trayAvailable);

    // Put a new frame of that kind in place. A frame that asks for another leaves by itself;
    // any other caller destroys the old frame afterwards.
    void showAccountLoginFrame();
    void showRegistrationFrame();
    void showMicroblogLoginFrame();

    // A word for the user in the frame's message line (why the window has come up), until the
    // frame's next check or another frame takes its place.
    void showNotice(const QString& text);
    // The automatic sign-in waits for the network: the frame says so until `waiting` is false.
    void showWaitingForNetwork(bool waiting);
    static QString waitingForNetworkText();

    // The frame now shown: a AccountLoginFrame, MicroblogLoginFrame or RegistrationFrame.
    QWidget* currentFrame() const { return m_currentFrame; }
    // Runs the frames' requests to the server.
    RequestRunner& requestRunner() const { return *m_requestRunner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_titleBar = nullptr;
    DragImage* m_titlePicture = nullptr;
    ImageButton* m_minimizeButton = nullptr;
    ImageButton* m_closeButton = nullptr;
    Image* m_sidePicture = nullptr;
    QWidget* m_frameHost = nullptr;

    void onShown();
    void onKeyPress();
    void onMinimizeClicked();
    void layOut();
    void adopt(LoginFrame* frame);

    Session& m_session;
    ConfigStore& m_config;

    QPointer<QWidget> m_currentFrame;
    RequestRunner* m_requestRunner = nullptr;
    std::function<bool()> m_trayAvailable;
};

} // namespace quorvane
