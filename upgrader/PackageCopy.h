#pragma once

#include <QString>

namespace quorvane {

// The updater's own copy of the staged package, so that what it checks and unpacks is a file
// nobody else can change. The staged file is opened and judged once, before anything is written:
// a regular file of the user's with one name, that nobody else may write, in a folder only the
// user may write, and no larger than the limit. The copy reads the bytes judged, and no more.
class PackageCopy final
{
    Q_DISABLE_COPY_MOVE(PackageCopy)

public:
    // Opens `staged` without following a link or waiting on a FIFO and judges what was opened;
    // `owner` is the user who staged it.
    PackageCopy(const QString& staged, uint owner, qint64 maxBytes);
    ~PackageCopy();

    // Why the staged file was refused, when it was opened or copied; empty while it is fine.
    const QString& error() const { return m_error; }

    // Writes the staged file's bytes to the new file `copy` (mode 0600, never an existing file or
    // a link). It reads no further than the size judged at the opening; a file whose size changed
    // since is refused and the copy removed. False, with the reason in error(), on failure.
    bool copyTo(const QString& copy);

private:
    bool fail(const QString& error);

    QString m_path;
    QString m_error;
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace quorvane
