#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// What the kernel saw happen to some files and folders while the object lived (inotify): a
// watched file read or written, an entry made in a watched folder. Shows that a program left
// something alone, not only that it put it back.
class FileEvents final
{
public:
    FileEvents();
    ~FileEvents();
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    // Watches a file for reads and writes, or a folder for entries made in it.
    bool watch(const QString& path);

    // What happened since the watch began or the last call, one line each: "read <path>",
    // "written <path>", "made <folder>/<name>".
    QStringList take();

private:
    int m_fd = -1;
    QStringList m_paths; // by watch descriptor - 1
};

} // namespace quorvane
