#pragma once

#include <QObject>

#include <memory>

class QWindow;

namespace quorvane {

// This process's stand-in for a window of another process (the web host's main window) by its
// native id; null without an id or where the windowing system cannot name another process's
// window (Wayland). The native window stays when the stand-in goes.
std::unique_ptr<QWindow> foreignWindow(qint64 windowId);

// While it lives, every window of this process that comes up belongs to `owner` (a foreignWindow):
// it is centred over it and the window system keeps it above it, as for a dialog of a window of
// this process. Does nothing without an owner.
class ForeignOwner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForeignOwner)

public:
    explicit ForeignOwner(QWindow* owner);
    ~ForeignOwner() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* m_owner;
};

} // namespace quorvane
