#pragma once

namespace quorvane {

// A local stream socket shared by a program and a child it starts: made in the parent, handed to
// the child under an agreed descriptor number, and nothing else of the parent's goes along.

struct SocketPair
{
    int parentEnd = -1;
    int childEnd = -1;
};

// A connected pair, both ends closed on exec and numbered above the standard three (so that a
// child's standard input or output never lands on one); both -1 on failure.
SocketPair createSocketPair();
void closeSocket(int fd);

// Takes the free descriptor `number` in this process with a copy of `fd` while a child is started,
// so that nothing opened for the start (the starter's own pipes) gets that number; -1 when the
// number was taken already, by anything. The caller closes a held number once the child runs.
int holdDescriptorNumber(int number, int fd);

// Runs in the child between fork and exec, so only async-signal-safe calls: puts `fd` on `number`
// open across exec, and lets no other descriptor above the standard three through the exec. Ends
// the child (exit code 127) when it cannot.
void passSocketToProgram(int fd, int number) noexcept;

// In the child: true when `fd` (above the standard three) is an open, connected local stream
// socket; it is then closed on exec, so that the programs this one starts do not keep it open.
bool adoptInheritedSocket(int fd);

} // namespace quorvane
