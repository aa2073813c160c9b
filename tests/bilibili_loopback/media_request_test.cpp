// The media server's replies, byte for byte, over real sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "bilibili_loopback/loopback_server.h"
#include "bilibili_loopback/loopback_state.h"
#include "loopback_test_support.h"

namespace kivo::loopback {
namespace {

using test::round_trip;

const std::string kId = "BV1xx411c7mD";
// Valid offsets are 0 to 999, so in the range cases a start of 1000 is the first that cannot be
// met.
constexpr std::size_t kSize = 1000;

// The reason doubles as the body, so "Forbidden" gives a Content-Length of 9. Replies are compared
// whole, which makes the order of the header lines count as much as their text.
std::string plain(int code, const std::string& reason) {
  return "HTTP/1.1 " + std::to_string(code) + " " + reason +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
         std::to_string(reason.size()) +
         "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n" + reason;
}

// No range is sent, so "*" stands in its place and the total behind the slash tells the client the
// real size.
std::string not_satisfiable(std::size_t total) {
  return "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(total) +
         "\r\nContent-Length: 0\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
}

// The length is that of the part sent, 10 for bytes 990-999, while the total appears only in
// Content-Range. That line comes last and is left out for a whole video.
std::string media_head(const std::string& status, std::size_t length,
                       const std::string& content_range = "") {
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: video/mp4\r\nContent-Length: " + std::to_string(length) +
         "\r\nAccept-Ranges: bytes\r\nAccess-Control-Allow-Origin: *\r\n"
         "Cross-Origin-Resource-Policy: cross-origin\r\nCache-Control: no-store\r\n"
         "Connection: close\r\n" +
         (content_range.empty() ? "" : "Content-Range: " + content_range + "\r\n") + "\r\n";
}

// Gives each test its own server with kId already cached and stops it afterwards. The cache is
// shared with the serving threads, so the tests reach it through its lock, and none may hold that
// lock while calling put, which takes it again.
class MediaServer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = start_video_loopback(default_loopback_settings());
    ASSERT_TRUE(started.ok) << started.error;
    state = started.value;
    put(kId, test::video_bytes(kSize));
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, and then there is no state to stop.
    if (state) stop_video_loopback(*state);
  }
  void put(const std::string& id, std::string bytes) {
    // The guard is a temporary, so the lock is held to the end of this statement and no longer.
    insert_cached_video(*state->cache.lock(), id, std::move(bytes), "video/mp4");
  }
  std::string target(const std::string& id) const {
    return "/media/" + id + "?token=" + state->access_token;
  }
  // Each extra header must bring its own line end, because the blank line that closes the head
  // follows directly.
  std::string get(const std::string& extra_headers = "", const std::string& method = "GET") {
    return round_trip(state->port, method + " " + target(kId) + " HTTP/1.1\r\nHost: x\r\n" +
                                       extra_headers + "\r\n");
  }

  std::shared_ptr<LoopbackState> state;
};

TEST_F(MediaServer, ServesTheWholeVideoAndItsHead) {
  const std::string body = test::video_bytes(kSize);
  EXPECT_EQ(get(), media_head("200 OK", kSize) + body);
  // HEAD announces all 1000 bytes but sends none of them.
  EXPECT_EQ(get("", "HEAD"), media_head("200 OK", kSize));
}

TEST_F(MediaServer, ServesOneByteRange) {
  const std::string body = test::video_bytes(kSize);
  // The cases also fix how the header is found. Its name matches in any letter case, blanks and
  // tabs around the value are dropped, and the first of two Range lines wins. "Range :" with a
  // blank before the colon does not count as the header, so the whole video comes back. A header
  // that is there but cannot be met, even an empty one, gives 416.
  struct Case {
    std::string headers;
    std::string expected;
  } cases[] = {
      {"Range: bytes=0-0\r\n",
       media_head("206 Partial Content", 1, "bytes 0-0/1000") + body.substr(0, 1)},
      {"RANGE: bytes=990-\r\n",
       media_head("206 Partial Content", 10, "bytes 990-999/1000") + body.substr(990)},
      {"range:\t bytes=-3 \r\n",
       media_head("206 Partial Content", 3, "bytes 997-999/1000") + body.substr(997)},
      {"Range: bytes=5-6\r\nRange: bytes=0-0\r\n",
       media_head("206 Partial Content", 2, "bytes 5-6/1000") + body.substr(5, 2)},
      {"Range : bytes=0-0\r\n", media_head("200 OK", kSize) + body},
      {"Range: bytes=1000-\r\n", not_satisfiable(kSize)},
      {"Range: bytes=0-1,3-4\r\n", not_satisfiable(kSize)},
      {"Range: pages=1\r\n", not_satisfiable(kSize)},
      {"Range:\r\n", not_satisfiable(kSize)},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.headers), c.expected) << c.headers;
}

TEST_F(MediaServer, AnswersEachRefusalInItsOrder) {
  const std::string token = state->access_token;
  std::string upper = token;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  const std::string media = "/media/" + kId;
  // The method is checked before the token, and the token before the path: POST without a token
  // gives 405, /nowhere with a bad token 403, and only the right token gets as far as a 404. The
  // token must match in letter case and length. Bytes that are not UTF-8 give 400 even when all
  // else is right, and also when they follow the head.
  struct Case {
    std::string request;
    std::string expected;
  } cases[] = {
      {"get " + target(kId) + " HTTP/1.1\r\n\r\n", plain(405, "Method Not Allowed")},
      {"POST /anything HTTP/1.1\r\n\r\n", plain(405, "Method Not Allowed")},
      {"\r\n\r\n", plain(405, "Method Not Allowed")},
      {"GET " + media + "?a=1&token=" + token + " HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET " + media + "?token=" + upper + " HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET " + media + "?token=" + token + "0 HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET " + media + "?token=" + token.substr(1) + " HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET " + media + " HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET /nowhere?token=bad HTTP/1.1\r\n\r\n", plain(403, "Forbidden")},
      {"GET " + target(kId + "/") + " HTTP/1.1\r\n\r\n", plain(404, "Not Found")},
      {"GET /media/" + kId + "x?token=" + token + " HTTP/1.1\r\n\r\n", plain(404, "Not Found")},
      {"GET /media/x" + kId + "?token=" + token + " HTTP/1.1\r\n\r\n", plain(404, "Not Found")},
      {"GET /Media/" + kId + "?token=" + token + " HTTP/1.1\r\n\r\n", plain(404, "Not Found")},
      {"GET ?token=" + token + " HTTP/1.1\r\n\r\n", plain(404, "Not Found")},
      {"GET " + target("BVzzzzzzzzzz") + " HTTP/1.1\r\n\r\n", plain(404, "Video Not Prepared")},
      {"GET " + target(kId) + " HTTP/1.1\r\nX: \xff\r\n\r\n", plain(400, "Bad Request")},
      {"GET " + target(kId) + " HTTP/1.1\r\n\r\n\xc3", plain(400, "Bad Request")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(round_trip(state->port, c.request), c.expected) << c.request;
}

TEST_F(MediaServer, AnswersThePreflightWithoutAToken) {
  const std::string preflight =
      "HTTP/1.1 204 No Content\r\nAccess-Control-Allow-Origin: *\r\n"
      "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\nAccess-Control-Allow-Headers: Range\r\n"
      "Access-Control-Max-Age: 600\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  // Pins the length of the expected text itself, so an accidental edit to it stops the test before
  // the comparison.
  ASSERT_EQ(preflight.size(), 213u);
  // The method alone decides here, so a path that leads nowhere gets the same answer.
  EXPECT_EQ(round_trip(state->port, "OPTIONS /whatever HTTP/1.1\r\n\r\n"), preflight);
}

TEST_F(MediaServer, ReadsLooseRequestLines) {
  const std::string whole = media_head("200 OK", kSize) + test::video_bytes(kSize);
  // Runs of blanks and tabs separate the words of the request line.
  EXPECT_EQ(round_trip(state->port, "GET\t " + target(kId) + "   HTTP/1.1\r\n\r\n"), whole);
  // The first word is the method whatever follows it, so GET in second place does not help.
  EXPECT_EQ(round_trip(state->port, "flag&x GET " + target(kId) + "\r\n\r\n"),
            plain(405, "Method Not Allowed"));
  // The HTTP version may be missing. A query piece without "=" is passed over, so the token behind
  // "flag" counts, whereas "a=1" in front of the token is refused in the test above.
  EXPECT_EQ(round_trip(state->port,
                       "GET /media/" + kId + "?flag&token=" + state->access_token + "\r\n\r\n"),
            whole);
}

TEST_F(MediaServer, LimitsTheHeadTo16KiBUnlessTheMarkerCameWithIt) {
  const std::string start = "GET " + target(kId) + " HTTP/1.1\r\nX: ";
  // 17000 filler bytes pass the limit of 16384 without the blank line that ends a head.
  EXPECT_EQ(round_trip(state->port, start + std::string(17000, 'a')), plain(400, "Bad Request"));
  // The filler is sized to make the head 16900 bytes in all, the 4 being the closing marker. That
  // is over 16384 too, yet it is served because the marker has arrived with it.
  const std::string head = start + std::string(16900 - start.size() - 4, 'a') + "\r\n\r\n";
  EXPECT_EQ(round_trip(state->port, head), media_head("200 OK", kSize) + test::video_bytes(kSize));
}

TEST_F(MediaServer, ASilentClientGetsABadRequestAfterThreeSeconds) {
  // Nothing is sent and the socket stays open, so only the server's own time limit can bring this
  // answer.
  EXPECT_EQ(round_trip(state->port, ""), plain(400, "Bad Request"));
}

TEST_F(MediaServer, AnEmptyEntryHasNoBodyAndNoRange) {
  put(kId, "");
  EXPECT_EQ(get(), media_head("200 OK", 0));
  // "bytes=0-" normally means everything, but an empty entry has no offset 0.
  EXPECT_EQ(get("Range: bytes=0-\r\n"), not_satisfiable(0));
}

TEST_F(MediaServer, AReplyUnderWayOutlivesTheEntry) {
  constexpr std::size_t big = 8 * 1024 * 1024;
  put(kId, test::video_bytes(big));
  const int fd = test::connect_loopback(state->port);
  const std::string request = "GET " + target(kId) + " HTTP/1.1\r\n\r\n";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char first[4096];
  // Waiting for 4096 bytes shows that the reply is under way before the cache is cleared. The rest
  // must still match, so a transfer may not depend on the entry staying in the cache.
  ASSERT_GT(recv(fd, first, sizeof first, MSG_WAITALL), 0);
  clear_video_cache(*state->cache.lock());
  const std::string reply = std::string(first, sizeof first) + test::read_to_end(fd);
  close(fd);
  EXPECT_EQ(reply, media_head("200 OK", big) + test::video_bytes(big));
  EXPECT_EQ(get(), plain(404, "Video Not Prepared"));
}

TEST_F(MediaServer, APlayerLeavingMidBodyLeavesOneConsoleLine) {
  constexpr std::size_t big = 16 * 1024 * 1024;
  put(kId, test::video_bytes(big));
  testing::internal::CaptureStderr();
  const int fd = test::connect_loopback(state->port);
  const std::string request = "GET " + target(kId) + " HTTP/1.1\r\nRange: bytes=100-\r\n\r\n";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char some[1024];
  recv(fd, some, sizeof some, 0);
  // Closing with most of the reply unread makes the server's writing fail.
  close(fd);
  // The message is written on a server thread, so it gets half a second to appear before the
  // capture ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The error's own text varies (reset or broken pipe); the process lives on.
  const std::string lines = testing::internal::GetCapturedStderr();
  // The open range is reported with its end filled in: 100- of 16777216 bytes becomes
  // 100-16777215.
  EXPECT_TRUE(lines.starts_with("[bilibili-loopback] " + kId + ": failed to write range 100-" +
                                std::to_string(big - 1) + ": "))
      << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}

// A player whose next bytes come in a later segment than its request head:
// the reply must still arrive whole, not be cut off by a reset at the close.
TEST_F(MediaServer, MoreBytesAfterTheHeadDoNotCutTheReplyShort) {
  constexpr std::size_t big = 1000214;
  put(kId, test::video_bytes(big));
  const int fd = test::connect_loopback(state->port);
  const std::string request = "GET " + target(kId) + " HTTP/1.1\r\n\r\n";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char first[4096];
  // Once these bytes are in, the server has read the head, so what is sent next arrives as a
  // separate, later piece.
  ASSERT_EQ(recv(fd, first, sizeof first, MSG_WAITALL), static_cast<ssize_t>(sizeof first));
  const std::string more = "X-Late: 1\r\n\r\n";
  // Closing a socket that still holds unread input makes the kernel send a reset, which can throw
  // away reply bytes the client has not read yet.
  send(fd, more.data(), more.size(), MSG_NOSIGNAL);
  // Let the server finish writing and end the connection before reading on.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string reply = std::string(first, sizeof first) + test::read_to_end(fd);
  close(fd);
  EXPECT_EQ(reply.size(), media_head("200 OK", big).size() + big);
  // Comparing inside EXPECT_TRUE keeps a failure from printing about a megabyte of body twice.
  EXPECT_TRUE(reply == media_head("200 OK", big) + test::video_bytes(big));
}

// Threads are reused between connections, but a transfer that is held up
// never holds up the next request, and a waiting thread serves the one after.
TEST_F(MediaServer, AStalledTransferDoesNotHoldUpTheNextRequests) {
  constexpr std::size_t big = 16 * 1024 * 1024;
  const std::string stalled_id = "BV1aa411c7mD";
  put(stalled_id, test::video_bytes(big));
  const int stalled = test::connect_loopback(state->port);
  const std::string request = "GET " + target(stalled_id) + " HTTP/1.1\r\n\r\n";
  // This socket is not read until the three other requests are done, so its transfer stalls once
  // the buffers between both ends are full.
  send(stalled, request.data(), request.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get(), media_head("200 OK", kSize) + test::video_bytes(kSize));
  // Reading on must release the stalled transfer and bring the video complete.
  const std::string reply = test::read_to_end(stalled);
  close(stalled);
  EXPECT_TRUE(reply == media_head("200 OK", big) + test::video_bytes(big));
}

TEST_F(MediaServer, APoisonedCacheAnswersLikeAMiss) {
  // Leaving the block by an exception poisons the cache. The entry from SetUp was never removed,
  // yet the server answers as if it were not there.
  try {
    auto guard = state->cache.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(get(), plain(404, "Video Not Prepared"));
}

}  // namespace
}  // namespace kivo::loopback
