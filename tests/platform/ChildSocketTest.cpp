#include "platform/ChildSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane {

namespace {

bool closesOnExec(int fd)
{
    return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
}

// Even with the standard three closed, as a program started from a desktop entry may be, the
// pair lands above them: there the child's standard streams would replace it.
TEST(ChildSocket, APairAboveTheStandardStreamsClosedOnExec)
{
    const int savedIn = fcntl(0, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(savedIn, 3);
    ASSERT_EQ(close(0), 0);
    const SocketPair pair = createSocketPair();
    ASSERT_EQ(dup2(savedIn, 0), 0);
    close(savedIn);

    ASSERT_GE(pair.parentEnd, 3);
    ASSERT_GE(pair.childEnd, 3);
    EXPECT_TRUE(closesOnExec(pair.parentEnd));
    EXPECT_TRUE(closesOnExec(pair.childEnd));
    EXPECT_EQ(fcntl(0, F_GETFD) & FD_CLOEXEC, 0) << "standard input is left as it was";
    ASSERT_EQ(write(pair.parentEnd, "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(read(pair.childEnd, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    closeSocket(pair.parentEnd);
    EXPECT_EQ(read(pair.childEnd, &byte, 1), 0) << "the end of the other side reads as the end";
    closeSocket(pair.childEnd);
}

TEST(ChildSocket, HoldsOnlyAFreeNumber)
{
    const SocketPair pair = createSocketPair();
    ASSERT_GE(pair.parentEnd, 0);
    // A number far above what this test has open.
    const int number = 900;
    ASSERT_EQ(fcntl(number, F_GETFD), -1);
    const int held = holdDescriptorNumber(number, pair.childEnd);
    EXPECT_EQ(held, number);
    EXPECT_TRUE(closesOnExec(number));
    // Taken now: refused, and nothing else left open.
    EXPECT_EQ(holdDescriptorNumber(number, pair.childEnd), -1);
    EXPECT_EQ(fcntl(number + 1, F_GETFD), -1);
    closeSocket(held);
    closeSocket(pair.parentEnd);
    closeSocket(pair.childEnd);
}

} // namespace

} // namespace quorvane
