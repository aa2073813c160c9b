// Preparation end to end against the stand-in video site, then playback
// through the media server.
#include "bilibili_loopback/video_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <vector>

#include "bilibili_loopback/loopback_server.h"
#include "bilibili_loopback/loopback_state.h"
#include "loopback_test_support.h"
#include "main/command_dispatcher.h"
#include "main/command_table.h"

namespace kivo::loopback {
namespace {

using test::round_trip;

class Preparation : public ::testing::Test {
 protected:
  void SetUp() override { state = start(site.settings()); }
  void TearDown() override { stop_video_loopback(*state); }

  // Also used by tests that need a second server with altered settings; whoever calls it must stop
  // the result, since TearDown stops just the fixture's own. A failed start throws, which ends the
  // test before a null state can be used.
  static std::shared_ptr<LoopbackState> start(const LoopbackSettings& settings) {
    auto started = start_video_loopback(settings);
    if (!started.ok) throw std::runtime_error(started.error);
    return started.value;
  }
  // The playback URL a successful preparation must return; port and token belong to the running
  // server, so it differs between instances.
  std::string address(const std::string& id) const {
    return "http://127.0.0.1:" + std::to_string(state->port) + "/media/" + id +
           "?token=" + state->access_token;
  }
  // Each header passed in must bring its own CRLF, because the last CRLF added here is the blank
  // line that ends the request head.
  std::string media_get(const std::string& id, const std::string& headers = "") const {
    return round_trip(state->port, "GET /media/" + id + "?token=" + state->access_token +
                                       " HTTP/1.1\r\n" + headers + "\r\n");
  }
  // Takes the cache lock for the length of the expression, so it must not be called by a thread
  // that already holds a guard.
  bool cached(const std::string& id) { return state->cache.lock()->videos.contains(id); }

  test::FakeVideoSite site;
  std::shared_ptr<LoopbackState> state;
};

// Needs a reply with a complete head: the body starts four bytes after the start of the first
// blank-line sequence.
std::string body_of(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

TEST_F(Preparation, PreparesThroughTheCommandAndPlaysWithSeeking) {
  const std::string id = "BVok00000001";
  CommandDispatcher dispatcher(command_table(), nullptr, state);
  // The capture is closed before the first assertion, so a failing ASSERT cannot leave stdout
  // redirected for later tests.
  testing::internal::CaptureStdout();
  const Reply reply =
      dispatcher.run_now({"prepare_bilibili_video",
                          {{"videoUrl", "https://www.bilibili.com/video/" + id + "?p=1"}},
                          false,
                          "main"});
  const std::string lines = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, address(id));
  EXPECT_EQ(lines, "[bilibili-loopback] " + id +
                       ": resolving and prewarming\n[bilibili-loopback] " + id +
                       ": CID 4242 ready (300000 bytes)\n");

  const std::string video = test::video_bytes(300000);
  EXPECT_EQ(body_of(media_get(id)), video);
  // Both ends of a byte range are inclusive: 150000-150009 is 10 bytes, hence substr(150000, 10).
  const std::string seek = media_get(id, "Range: bytes=150000-150009\r\n");
  EXPECT_NE(seek.find("\r\nContent-Range: bytes 150000-150009/300000\r\n"), std::string::npos);
  EXPECT_EQ(body_of(seek), video.substr(150000, 10));

  // A full run is four requests in fixed order: page list for the CID, play URL, a one-byte probe
  // that learns the size, then the download. The download range ends at size - 1, so 300000 bytes
  // give 0-299999.
  const Json requests = site.requests_for(id);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0]["path"], "/x/player/pagelist?bvid=" + id);
  EXPECT_EQ(requests[1]["path"],
            "/x/player/playurl?bvid=" + id + "&cid=4242&qn=32&fnval=0&fourk=0");
  EXPECT_EQ(requests[2]["range"], "bytes=0-0");
  EXPECT_EQ(requests[3]["range"], "bytes=0-299999");
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(requests[i]["referer"], "https://www.kivo-video.test/");
    // The first two requests, to the API, carry no origin and are recorded as null; the probe and
    // the download send one.
    EXPECT_EQ(requests[i]["origin"], i < 2 ? Json() : Json("https://www.kivo-video.test"));
    EXPECT_EQ(requests[i]["userAgent"], std::string(HttpClient::user_agent));
    EXPECT_EQ(requests[i]["httpVersion"], "2.0");
  }

  // Prepared once: the next call is answered from the cache, silently.
  testing::internal::CaptureStdout();
  EXPECT_EQ(prepare_bilibili_video(id, *state).value, address(id));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The count is still that of the first run, so the second answer cost no request.
  EXPECT_EQ(site.requests_for(id).size(), 4u);
}

// Covers the failures in the order a run can meet them, from the page list to the download, and
// ends with an id that is refused as a URL. The size limit is tight: 33554432 bytes is 32 MiB, and
// one byte more is refused, as is an empty video. For BVlong000001 just the first digit of the
// received count is compared.
TEST_F(Preparation, EveryFaultGivesItsText) {
  struct Case {
    const char* id;
    std::string error;
    bool prefix_only = false;  // the rest is the HTTP client's or parser's own text
  } cases[] = {
      {"BVcode000001", "Bilibili pagelist returned code -404"},
      {"BVdeepjson01",
       "invalid Bilibili pagelist response: JSON nesting is deeper than 128 levels"},
      {"BVcodefloat1", "Bilibili pagelist returned code 0.0"},
      {"BVnocode0001", "Bilibili pagelist returned code null"},
      {"BVnodata0001", "Bilibili CID is unavailable"},
      {"BVneg0000001", "Bilibili CID is unavailable"},
      {"BV404page001", "Bilibili pagelist failed: HTTP status 404 Not Found"},
      {"BV204page001", "invalid Bilibili pagelist response: ", true},
      {"BVhugejson01",
       "invalid Bilibili pagelist response: response body is larger than 2097152 bytes"},
      {"BVplaycode01", "Bilibili playurl returned code 87008"},
      {"BVnodurl0001", "Bilibili playback segments are unavailable"},
      {"BVnoseg00001", "Hub only supports single-segment Bilibili videos; received 0 segments"},
      {"BVsegs000002", "Hub only supports single-segment Bilibili videos; received 2 segments"},
      {"BVnourl00001", "Bilibili playback URL is unavailable"},
      {"BVhttp000001", "Bilibili media URL must use HTTPS"},
      {"BVbadurl0001", "invalid media URL: ", true},
      {"BVforeign001", "Bilibili media host is not allowed: cdn.elsewhere.test"},
      {"BVredirect01", "Bilibili CDN rejected video probe with status 302 Found"},
      {"BVprobe20401", "Bilibili CDN rejected video probe with status 204 No Content"},
      {"BVnototal001", "Bilibili CDN did not report video size"},
      {"BVtoolarge01", "Bilibili video is 33554433 bytes; Hub limit is 33554432 bytes"},
      {"BVzero000001", "Bilibili video is 0 bytes; Hub limit is 33554432 bytes"},
      {"BVdlreject01", "Bilibili CDN rejected video download with status 403 Forbidden"},
      {"BVshort00001", "Bilibili video download was incomplete: expected 300000, received 299999"},
      {"BVlong000001", "Bilibili video download was incomplete: expected 300000, received 3", true},
      {"no id here", "invalid Bilibili video URL"},
  };
  // All cases run at the same time, so failures of different videos must not mix. The lambdas
  // refer to elements of `cases`, which outlives these futures.
  std::vector<std::future<Outcome<std::string>>> calls;
  for (const auto& c : cases) {
    calls.push_back(
        std::async(std::launch::async, [&] { return prepare_bilibili_video(c.id, *state); }));
  }
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // Futures are collected in table order, so index i pairs each outcome with its case whatever
    // order the calls finish in.
    const auto outcome = calls[i].get();
    const auto& c = cases[i];
    EXPECT_FALSE(outcome.ok) << c.id;
    if (c.prefix_only) {
      EXPECT_TRUE(outcome.error.starts_with(c.error)) << c.id << ": " << outcome.error;
    } else {
      EXPECT_EQ(outcome.error, c.error) << c.id;
    }
    EXPECT_FALSE(cached(c.id)) << c.id;
  }
  // Every call has returned by now, so an entry left here would be one that a failed run did not
  // clear away.
  EXPECT_TRUE(state->in_flight.empty());
  EXPECT_EQ(state->cache.lock()->total_bytes, 0u);
  // Page list, play URL and probe make three; following the redirect would add a fourth.
  EXPECT_TRUE(site.requests_for("BVredirect01").size() == 3u) << "the redirect is not followed";
}

TEST_F(Preparation, TakesTypeAndSizeFromTheMediaReplies) {
  struct Case {
    const char* id;
    std::string content_type;
    std::size_t size;
    // The range expected on the last request, inclusive like any byte range: 1000 bytes are asked
    // for as 0-999.
    std::string download_range;
  } cases[] = {
      {"BVok00000001", "video/mp4", 300000, "bytes=0-299999"},
      {"BVlen2000001", "video/mp4", 1000, "bytes=0-999"},  // 200 probe: its length is the size
      {"BVnoct000001", "video/mp4", 300000, "bytes=0-299999"},
      {"BVctdl000001", "video/webm", 300000, "bytes=0-299999"},
      {"BVupper00001", "video/mp4", 300000, "bytes=0-299999"},
  };
  for (const auto& c : cases) {
    const auto outcome = prepare_bilibili_video(c.id, *state);
    ASSERT_TRUE(outcome.ok) << c.id << ": " << outcome.error;
    // The lock is held just for this statement; the returned entry stays usable afterwards.
    const auto entry = get_cached_video(*state->cache.lock(), c.id);
    ASSERT_TRUE(entry) << c.id;
    EXPECT_EQ(entry->content_type, c.content_type) << c.id;
    EXPECT_EQ(*entry->bytes, test::video_bytes(c.size)) << c.id;
    EXPECT_EQ(site.requests_for(c.id).back()["range"], c.download_range) << c.id;
  }
}

// Four callers ask for the same id at once and must all receive the result of a single run,
// whether it succeeds or fails.
TEST_F(Preparation, OverlappingCallsForOneVideoShareOneRun) {
  // `id` is captured by reference, so all four futures have to be collected before the loop moves
  // on to the next one.
  for (const std::string id : {"BVdelay00001", "BVdelaycode1"}) {
    testing::internal::CaptureStdout();
    std::vector<std::future<Outcome<std::string>>> calls;
    // The calls must overlap for this to hold: one that started after a failed run had ended would
    // send a request of its own and break the count of 1.
    for (int i = 0; i < 4; ++i) {
      calls.push_back(
          std::async(std::launch::async, [&] { return prepare_bilibili_video(id, *state); }));
    }
    std::vector<Outcome<std::string>> outcomes;
    for (auto& call : calls) outcomes.push_back(call.get());
    const std::string lines = testing::internal::GetCapturedStdout();

    for (const auto& o : outcomes) {
      EXPECT_EQ(o.ok, outcomes[0].ok) << id;
      EXPECT_EQ(o.value, outcomes[0].value) << id;
      EXPECT_EQ(o.error, outcomes[0].error) << id;
    }
    // A success prints a starting and a finishing line, a failure just the starting one. The
    // request count follows the same split: four for a full run, one when the page list already
    // fails.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), outcomes[0].ok ? 2 : 1) << lines;
    const Json requests = site.requests_for(id);
    EXPECT_EQ(requests.size(), outcomes[0].ok ? 4u : 1u) << id;
    EXPECT_TRUE(state->in_flight.empty());
  }
}

TEST_F(Preparation, AFailureIsNotRememberedAndTheNextCallTriesAgain) {
  const std::string id = "BVflaky00001";
  EXPECT_EQ(prepare_bilibili_video(id, *state).error,
            "Bilibili pagelist failed: HTTP status 500 Internal Server Error");
  const auto second = prepare_bilibili_video(id, *state);
  EXPECT_TRUE(second.ok) << second.error;
  // One request for the failed page list plus four for the complete second run.
  EXPECT_EQ(site.requests_for(id).size(), 5u);
}

TEST_F(Preparation, APoisonedCacheRefusesBeforeAnyRequest) {
  try {
    // Unwinding releases the guard during an exception, which poisons the lock. The state belongs
    // to this test's fixture, so other tests are unaffected.
    auto guard = state->cache.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(prepare_bilibili_video("BVok00000001", *state).error, "video cache is unavailable");
  EXPECT_TRUE(site.requests_for("BVok00000001").empty());
}

TEST_F(Preparation, ASlowMediaHostRunsIntoTheTimeOut) {
  LoopbackSettings impatient = site.settings();
  // A short limit keeps the test quick. The expected text names the probe, so the two API requests
  // before it must still finish within their time.
  impatient.total_timeout = std::chrono::milliseconds(2500);
  const auto other = start(impatient);
  const auto outcome = prepare_bilibili_video("BVslow000001", *other);
  // Stopped before the assertion, as TearDown knows nothing of this second server.
  stop_video_loopback(*other);
  EXPECT_TRUE(outcome.error.starts_with("failed to probe Bilibili video: ")) << outcome.error;
}

TEST_F(Preparation, TrustsOnlyTheConfiguredCertificateAuthority) {
  LoopbackSettings untrusted = site.settings();
  untrusted.ca_file.clear();  // the system's CAs do not know the stand-in site
  const auto other = start(untrusted);
  // The same id succeeds with the fixture's settings, so the missing CA is what makes it fail, and
  // already at the first request.
  const auto outcome = prepare_bilibili_video("BVok00000001", *other);
  stop_video_loopback(*other);
  EXPECT_TRUE(outcome.error.starts_with("failed to resolve Bilibili CID: ")) << outcome.error;
}

// Needs no fixture: the missing argument is refused, with its key named in the error, before any
// server is needed.
TEST(PrepareCommand, ReadsItsArgumentBeforeRunning) {
  const Reply missing = kivo::test::call_command("prepare_bilibili_video", Json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("videoUrl"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace kivo::loopback
