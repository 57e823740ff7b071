#pragma once

#include "channel/ChannelMessage.h"
#include "webhost/LocalWebWindows.h"

#include <QObject>

#include <memory>

namespace quorvane {

class Channel;

// The web host's side of the channel: the resident's messages drive this process's windows, and
// what the windows tell goes back. The windows are made once the resident's greeting has said
// which server's pages are the client's own and where the browser keeps its data; nothing
// before the greeting is acted on. The process ends when the resident says so or its channel
// closes.
class HostBridge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostBridge)

public:
    HostBridge(Channel* channel, const WebWindowsOptions& options, QObject* parent = nullptr);
    ~HostBridge() override;

    // The windows, once the greeting made them.
    LocalWebWindows* windows() const { return m_windows.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void receive(const ChannelMessage& message);
    void greet(const ChannelMessage& hello);
    void act(const ChannelMessage& message);
    void tell(MessageKind kind, QList<ChannelField> fields = {});
    void forwardWindowSignals();
    // Tells the resident how many windows are on screen, when that changed.
    void countVisibleWindows();

    Channel* m_channel;
    WebWindowsOptions m_options;
    std::unique_ptr<LocalWebWindows> m_windows;
    int m_visibleWindows = 0;
    bool m_mainVisible = false;
};

} // namespace quorvane
