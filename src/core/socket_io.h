#pragma once
// What both loopback servers (the local API and the video media server) do
// with a connection's socket: send a reply whole, end the connection without
// losing it, and decide what an accept error means for the accept loop.
#include <chrono>
#include <string_view>
#include <system_error>

namespace kivo::net {

// Sends every byte of `first`, then of `second`, continuing partial sends and
// interrupted calls; one call may carry both, so a body never goes out before
// its whole head. A peer that went away gives an error, never SIGPIPE.
// `more` says more bytes follow at once (MSG_MORE): the kernel may hold these
// back to fill whole segments with what comes next.
std::error_code send_all(int fd, std::string_view first, std::string_view second = {},
                         bool more = false);

// Ends a connection whose reply has been sent: shuts the write side (the peer
// sees the end of the reply), then reads and drops whatever the peer still
// sends until it closes or `linger` has passed, then closes. Closing with
// unread input makes the kernel reset the connection, and a reset destroys
// reply bytes the peer has not read yet.
void close_after_reply(int fd, std::chrono::milliseconds linger = std::chrono::milliseconds(200));

// The same in steps, for a loop that watches many connections at once:
// end_reply shuts the write side (false when the connection is already gone,
// so there is nothing to drain); drain_input reads and drops what has come
// without waiting (a bounded amount) and says whether the peer has closed (or the connection
// failed), after which the caller closes.
bool end_reply(int fd);
bool drain_input(int fd);

// What an accept loop does after accept() failed with `error`.
enum class AcceptStep {
  retry,  // this one connection failed (aborted while queued, interrupted): go on
  idle,   // nothing to accept on a non-blocking listener: wait for the next one
  pause,  // out of descriptors or memory: give the system a moment, then go on
  stop,   // the listener itself is unusable
};
AcceptStep accept_step(int error);

// How long `pause` lasts.
inline constexpr std::chrono::milliseconds kAcceptPause{25};

}  // namespace kivo::net
