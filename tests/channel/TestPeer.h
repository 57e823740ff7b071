#pragma once

namespace quorvane {

// The exit codes of channel_test_peer, the web host's stand-in in the child-process tests.
namespace TestPeer {

inline constexpr int kRefused = 3;    // no usable channel among its arguments
inline constexpr int kSawClosed = 42; // its channel closed before a Quit

} // namespace TestPeer

} // namespace quorvane
