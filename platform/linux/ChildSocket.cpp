#include "platform/ChildSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr int kFirstFreeNumber = 3;

// A descriptor above the standard three: a process started with one of them closed would
// otherwise get its socket there, and the child's standard streams would replace it.
int aboveStandardStreams(int fd)
{
    if (fd < 0 || fd >= kFirstFreeNumber)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeNumber);
    close(fd);
    return moved;
}

void closeOnExec(unsigned first, unsigned last) noexcept
{
    if (first > last || close_range(first, last, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 know no such flag: every number up to the limit, one by one.
    rlimit limit{};
    const unsigned top =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < last ? limit.rlim_cur : last;
    for (unsigned fd = first; fd < top; ++fd) {
        const int flags = fcntl(int(fd), F_GETFD);
        if (flags >= 0)
            fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace

SocketPair createSocketPair()
{
    int fds[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return {};
    const SocketPair pair{aboveStandardStreams(fds[0]), aboveStandardStreams(fds[1])};
    if (pair.parentEnd < 0 || pair.childEnd < 0) {
        closeSocket(pair.parentEnd);
        closeSocket(pair.childEnd);
        return {};
    }
    return pair;
}

void closeSocket(int fd)
{
    if (fd >= 0)
        close(fd);
}

int holdDescriptorNumber(int number, int fd)
{
    // The lowest free number from `number` on: atomic, unlike a look and a dup2 over whatever
    // another thread may have opened meanwhile.
    const int held = fcntl(fd, F_DUPFD_CLOEXEC, number);
    if (held == number)
        return held;
    closeSocket(held);
    return -1;
}

void passSocketToProgram(int fd, int number) noexcept
{
    if (fd == number) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) != 0)
            _exit(127);
    } else {
        int placed = -1;
        do
            placed = dup2(fd, number);
        while (placed < 0 && errno == EINTR);
        if (placed < 0)
            _exit(127);
    }
    closeOnExec(kFirstFreeNumber, unsigned(number) - 1);
    closeOnExec(unsigned(number) + 1, ~0U);
}

bool adoptInheritedSocket(int fd)
{
    if (fd < kFirstFreeNumber)
        return false;
    int domain = 0;
    int type = 0;
    int listening = 0;
    socklen_t size = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_UNIX)
        return false;
    size = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return false;
    size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening != 0)
        return false;
    sockaddr_storage peer{};
    size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return false;
    const int flags = fcntl(fd, F_GETFD);
    return flags >= 0 && fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

} // namespace quorvane
