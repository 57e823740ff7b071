#include "tests/upgrader/FileEvents.h"

#include <QFile>
#include <QFileInfo>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorvane {

FileEvents::FileEvents() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileEvents::~FileEvents()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool FileEvents::watch(const QString& path)
{
    // A folder is read whenever it is listed, by the test too; only what is made in it counts.
    const uint32_t events = QFileInfo(path).isDir() ? IN_CREATE | IN_MOVED_TO : IN_ACCESS | IN_MODIFY;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), events);
    if (wd <= 0)
        return false;
    while (m_paths.size() < wd)
        m_paths << QString();
    m_paths[wd - 1] = path;
    return true;
}

QStringList FileEvents::take()
{
    QStringList events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t count = read(m_fd, buffer, sizeof buffer);
        if (count <= 0)
            return events;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QString path = m_paths.value(event->wd - 1);
            if (event->mask & IN_ACCESS)
                events << QStringLiteral("read ") + path;
            if (event->mask & IN_MODIFY)
                events << QStringLiteral("written ") + path;
            if (event->mask & (IN_CREATE | IN_MOVED_TO))
                events << QStringLiteral("made %1/%2").arg(path, QFile::decodeName(event->name));
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
}

} // namespace quorvane
