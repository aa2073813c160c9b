/*
 * Checks how accept errors are sorted into next steps, and how a reply is sent and its socket
 * closed. The second test runs a peer thread on the other end of a socket pair, which first reads
 * the whole reply and then keeps talking.
 */
#include "core/socket_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace kivo::net {
namespace {

// Idle means nothing is waiting; retry covers trouble with one connection; pause covers exhausted
// descriptors or memory, where an immediate retry would spin.
TEST(SocketIo, AcceptErrorsStopOnlyForABrokenListener) {
  struct Case {
    int error;
    AcceptStep step;
  } cases[] = {
      {EAGAIN, AcceptStep::idle},       {EINTR, AcceptStep::retry},
      {ECONNABORTED, AcceptStep::retry}, {EPROTO, AcceptStep::retry},
      {EPERM, AcceptStep::retry},        {EMFILE, AcceptStep::pause},
      {ENFILE, AcceptStep::pause},       {ENOBUFS, AcceptStep::pause},
      {ENOMEM, AcceptStep::pause},       {EBADF, AcceptStep::stop},
      {EINVAL, AcceptStep::stop},        {ENOTSOCK, AcceptStep::stop},
      {EOPNOTSUPP, AcceptStep::stop},
  };
  for (const auto& c : cases) EXPECT_EQ(accept_step(c.error), c.step) << c.error;
}

TEST(SocketIo, SendsBothPiecesWholeAndEndsWithinTheLingerWhileThePeerTalksOn) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // 3 MiB is far more than a default socket buffer holds, so sending needs several writes while
  // the peer reads.
  const std::string head = "head:", body(3 << 20, 'b');
  std::string got;
  std::atomic<bool> closed{false};
  std::thread peer([&] {
    char buf[65536];
    for (ssize_t n; (n = read(pair[1], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    // The reply has ended; this peer keeps sending instead of closing.
    while (!closed && send(pair[1], "x", 1, MSG_NOSIGNAL) == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(pair[1]);
  });
  EXPECT_FALSE(send_all(pair[0], head, body));
  const auto start = std::chrono::steady_clock::now();
  // The peer stops only once closed is set, after this call returns, so the time limit itself has
  // to end the wait.
  close_after_reply(pair[0], std::chrono::milliseconds(100));
  const auto took = std::chrono::steady_clock::now() - start;
  closed = true;
  peer.join();
  EXPECT_EQ(got, head + body);
  EXPECT_LT(took, std::chrono::seconds(2)) << "the drain has an end";
}

}  // namespace
}  // namespace kivo::net
