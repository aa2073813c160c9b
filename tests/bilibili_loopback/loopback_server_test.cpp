/*
 * Starts real loopback servers inside the test process and follows them from token and listener to
 * the stop. Most of the checks look at the shared LoopbackState, at captured console output or at
 * raw sockets. Serving runs apart from the test's own thread, so the closing of a listener after a
 * stop is polled for instead of expected at once.
 */
#include "bilibili_loopback/loopback_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "bilibili_loopback/loopback_state.h"
#include "loopback_test_support.h"

namespace kivo::loopback {
namespace {

// Throws the server's own error text, so a failed start fails the test with its reason and callers
// can use the state without a check.
std::shared_ptr<LoopbackState> start(RandomSource random = nullptr) {
  auto started = start_video_loopback(default_loopback_settings(), random);
  if (!started.ok) throw std::runtime_error(started.error);
  return started.value;
}

// Counts the entries of /proc/self/fd. The iterator's own descriptor is counted too, but equally
// in both of two compared calls, so it cancels out.
std::size_t open_descriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// Waits until connecting fails: the accept loop has closed the listener.
bool refuses_connections(std::uint16_t port) {
  // A hundred tries 20 ms apart give the accept loop about two seconds to close its listener.
  for (int i = 0; i < 100; ++i) {
    const int fd = test::connect_loopback(port);
    if (fd < 0) return true;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(LoopbackServer, StartsOnAFreePortWithAFreshTokenAndSaysWhere) {
  testing::internal::CaptureStdout();
  const auto a = start();
  const std::string line = testing::internal::GetCapturedStdout();
  const auto b = start();

  EXPECT_NE(a->port, 0);
  EXPECT_EQ(line, "[bilibili-loopback] listening on 127.0.0.1:" + std::to_string(a->port) + "\n");
  EXPECT_EQ(a->access_token.size(), 64u);
  EXPECT_EQ(a->access_token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a->access_token, b->access_token);
  stop_video_loopback(*a);
  stop_video_loopback(*b);
}

TEST(LoopbackServer, WritesEachRandomByteAsTwoDigits) {
  // Byte i is i * 8, so 32 bytes run from 0x00 to 0xf8, and the leading "0008" shows that small
  // values keep their zero. Returning 1 reports success; the next test returns 0 for failure.
  const auto state = start([](unsigned char* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i * 8);
    return 1;
  });
  EXPECT_EQ(state->access_token,
            "0008101820283038404850586068707880889098a0a8b0b8c0c8d0d8e0e8f0f8");
  stop_video_loopback(*state);
}

// Counted in a fresh process: the servers of other tests in this one close
// their descriptors on their own threads, at any moment.
TEST(LoopbackServer, AFailingRandomSourceFailsTheStartAndClosesTheListener) {
  // The threadsafe style runs the binary anew for the child instead of only forking, which gives
  // the fresh process. The child reports on stderr because that is the text the matcher sees.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::size_t before = open_descriptors();
        testing::internal::CaptureStdout();
        const auto started = start_video_loopback(default_loopback_settings(),
                                                  [](unsigned char*, int) { return 0; });
        const bool quiet = testing::internal::GetCapturedStdout().empty();
        std::fprintf(stderr, "ok=%d quiet=%d closed=%d error=%s", started.ok, quiet,
                     open_descriptors() == before, started.error.c_str());
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "^ok=0 quiet=1 closed=1 error=failed to create video loopback token: unexpected situation$");
}

TEST(LoopbackServer, AnAcceptErrorEndsServingAndIsReportedOnlyWhileRunning) {
  const auto state = start();
  // The running case comes first. In the second pass shutdown is already set, so the same socket
  // error counts as the expected end and prints nothing.
  for (bool stopping : {false, true}) {
    state->shutdown = stopping;
    // A socket that never listened makes accept fail with EINVAL at once.
    const int not_listening = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    testing::internal::CaptureStderr();
    // Runs on the test's own thread: in the first pass it returns only because accept fails, so a
    // loop that retried EINVAL would hang here.
    run_loopback_accept_loop(not_listening, state);
    const std::string lines = testing::internal::GetCapturedStderr();
    if (stopping) {
      EXPECT_EQ(lines, "");
    } else {
      EXPECT_EQ(lines, "[bilibili-loopback] accept failed: Invalid argument\n");
    }
    EXPECT_EQ(fcntl(not_listening, F_GETFD), -1) << "the loop closes its listener";
  }
}

// Running out of descriptors is a passing shortage: the server waits and
// serves the connection once a descriptor is free again.
TEST(LoopbackServer, OutOfDescriptorsPausesInsteadOfStopping) {
  const auto state = start();
  // Made before the limit drops, since no new descriptor could be opened afterwards.
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  // Keeps a server that never answers from hanging the test: each receive gives up after five
  // seconds.
  timeval guard{5, 0};
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  testing::internal::CaptureStderr();
  // The lowest free descriptor number becomes the limit: accept fails with EMFILE.
  const int lowest_free = fcntl(client, F_DUPFD_CLOEXEC, 0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit tight = before;
  // The limit is one above the highest number allowed: with 12 as the lowest free number, a limit
  // of 12 allows up to 11, all taken. Descriptors already open go on working.
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(state->port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes the handshake for a listening socket, so this succeeds although the
  // server cannot accept yet.
  const int connected = connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Put back before the next assertion can leave the test; otherwise the rest of the process would
  // run under the tight limit.
  setrlimit(RLIMIT_NOFILE, &before);
  ASSERT_EQ(connected, 0);
  const std::string request = "GET /nothing HTTP/1.1\r\n\r\n";
  send(client, request.data(), request.size(), MSG_NOSIGNAL);
  const std::string reply = test::read_to_end(client);
  close(client);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 403 Forbidden\r\n")) << reply;
  stop_video_loopback(*state);
}

TEST(LoopbackServer, StopEmptiesTheCacheAndEndsServing) {
  const auto state = start();
  insert_cached_video(*state->cache.lock(), "BVaaaaaaaaaa", "abc", "video/mp4");
  stop_video_loopback(*state);
  EXPECT_TRUE(state->shutdown);
  {
    // The block releases the cache before the second stop below, which needs the lock itself.
    auto cache = state->cache.lock();
    EXPECT_TRUE(cache->videos.empty());
    EXPECT_EQ(cache->total_bytes, 0u);
  }
  EXPECT_TRUE(refuses_connections(state->port));
  stop_video_loopback(*state);  // a second stop, with serving already ended, is harmless
  EXPECT_TRUE(state->shutdown);
}

TEST(LoopbackServer, StopLeavesAPoisonedCacheAlone) {
  const auto state = start();
  insert_cached_video(*state->cache.lock(), "BVaaaaaaaaaa", "abc", "video/mp4");
  // An exception passing a live guard poisons the cache. The stop then skips the emptying, so the
  // three bytes of "abc" stay counted, but serving still ends.
  try {
    auto guard = state->cache.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  stop_video_loopback(*state);
  EXPECT_TRUE(state->shutdown);
  EXPECT_EQ(state->cache.lock()->total_bytes, 3u);
  EXPECT_TRUE(refuses_connections(state->port));
}

}  // namespace
}  // namespace kivo::loopback
