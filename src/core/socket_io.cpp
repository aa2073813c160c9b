#include "core/socket_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kivo::net {

std::error_code send_all(int fd, std::string_view first, std::string_view second, bool more) {
  while (!first.empty() || !second.empty()) {
    iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()}};
    msghdr message{};
    message.msg_iov = first.empty() ? parts + 1 : parts;
    message.msg_iovlen = first.empty() || second.empty() ? 1 : 2;
    const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {errno, std::system_category()};
    if (n == 0) return std::make_error_code(std::errc::io_error);
    const auto sent = static_cast<std::size_t>(n);
    const std::size_t from_first = std::min(sent, first.size());
    first.remove_prefix(from_first);
    second.remove_prefix(std::min(sent - from_first, second.size()));
  }
  return {};
}

void close_after_reply(int fd, std::chrono::milliseconds linger) {
  if (end_reply(fd)) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + linger;
    for (;;) {
      // poll, not a receive time-out: a time-out that rounds to zero would
      // mean no limit at all.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd ready{fd, POLLIN, 0};
      const int n = ::poll(&ready, 1, static_cast<int>(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || drain_input(fd)) break;
    }
  }
  ::close(fd);
}

bool end_reply(int fd) { return ::shutdown(fd, SHUT_WR) == 0; }

bool drain_input(int fd) {
  char sink[4096];
  // A bounded number of reads: a peer that never stops sending must not
  // keep the caller from its deadline.
  for (int reads = 0; reads < 16; ++reads) {
    const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    return !(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  }
  return false;
}

AcceptStep accept_step(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return AcceptStep::idle;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      return AcceptStep::pause;
    case EBADF:
    case EINVAL:
    case ENOTSOCK:
    case EOPNOTSUPP:
    case EFAULT:
      return AcceptStep::stop;
    default:
      // Interrupted calls, connections that died while queued and the
      // network errors Linux hands on from them concern one connection.
      return AcceptStep::retry;
  }
}

}  // namespace kivo::net
