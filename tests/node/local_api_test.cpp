// The local HTTP API end to end, over real sockets on a free port.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <clocale>
#include <thread>
#include <vector>

#include "local_api_client.h"
#include "node/api_group_ops.h"
#include "node/fuscript_runner.h"
#include "node/group_registry.h"
#include "node/hotkey_dispatch.h"
#include "node/hotkey_master_switch.h"
#include "node/local_api_server.h"
#include "core/logger.h"
#include "support/test_support.h"

namespace kivo {
namespace {

const std::string kToken = "tok-0123456789abcdef";

// One server and one published application per test process.
std::uint16_t api_port() {
  static const std::uint16_t port = [] {
    std::error_code ec;
    const int fd = bind_local_api(0, ec);
    EXPECT_GE(fd, 0) << ec.message();
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::thread(sd_api_accept_loop, fd).detach();
    return ntohs(addr.sin_port);
  }();
  return port;
}

test::FakeApp& page() {
  static test::FakeApp app;
  return app;
}

class LocalApi : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "KORVA+");
    test::write_file(dir / "KORVA+" / "api_token", kToken + "\n");
    init_logger();
    hotkey_master_switch = true;
    reset_fuscript_runner();  // a path, a short time-out another case left
    // Other cases in this process may have published another page or
    // synced groups.
    forget_hotkey_app_handle();
    set_hotkey_app_handle(page());
    GroupRegistry::instance().replace({});
  }
  void TearDown() override { forget_hotkey_app_handle(); }

  std::string ask(const std::string& request) { return test::exchange(api_port(), request); }
  std::string get(const std::string& target, const std::string& headers = "") {
    return ask("GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n");
  }
  std::string with_token(const std::string& method, const std::string& target) {
    return ask(method + " " + target + " HTTP/1.1\r\nAuthorization: Bearer " + kToken + "\r\n\r\n");
  }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }

  // The page's events from now on.
  size_t mark() const { return page().events().size(); }
  std::vector<std::pair<std::string, Json>> events_since(size_t mark) const {
    auto all = page().events();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }

  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
  test::ScopedEnv no_resolve{"KIVO_RESOLVE_ROOT", (dir / "no-resolve").string()};
  test::ScopedEnv no_path{"PATH", (dir / "empty-path").string()};
};

TEST_F(LocalApi, AnswersAreWrittenByteForByte) {
  EXPECT_EQ(with_token("GET", "/api/ping"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
            "Connection: close\r\n\r\n{\"ok\":true}");
  EXPECT_EQ(get("/api/ping"),
            "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: 24\r\n"
            "Connection: close\r\n\r\n{\"error\":\"unauthorized\"}");
  EXPECT_NE(log().find("sd_api | unauthorized request (bad/missing token)"), std::string::npos);
}

TEST_F(LocalApi, ATokenCheckWithoutATokenStillMakesTheMissingTokenFile) {
  std::filesystem::remove(dir / "KORVA+" / "api_token");
  EXPECT_EQ(test::status_of(get("/api/ping")), 401);
  EXPECT_EQ(test::read_file(dir / "KORVA+" / "api_token").size(), 43u);
  const std::string lines = log();
  const size_t made = lines.find("sd_api | token generated & persisted");
  ASSERT_NE(made, std::string::npos);
  EXPECT_NE(lines.find("sd_api | unauthorized request (bad/missing token)", made),
            std::string::npos);
}

TEST_F(LocalApi, RoutesAndTokenChecks) {
  const std::string auth = "Authorization: Bearer " + kToken + "\r\n";
  const std::string ok = R"({"ok":true})";
  const std::string unauthorized = R"({"error":"unauthorized"})";
  const std::string not_found = R"({"error":"not found"})";
  const std::string not_allowed = R"({"error":"method not allowed"})";
  std::string one_off = kToken;
  one_off.back() = 'g';
  struct Case {
    std::string request;
    int status;
    std::string body;
  } cases[] = {
      {"get /api/ping HTTP/1.1\r\n" + auth + "\r\n", 200, ok},
      {"GET /api/toggle HTTP/1.1\r\n" + auth + "\r\n", 405, not_allowed},
      {"GET /api/toggle HTTP/1.1\r\n\r\n", 401, unauthorized},
      {"POST /api/ping HTTP/1.1\r\n" + auth + "\r\n", 405, not_allowed},
      {"GET /api/ HTTP/1.1\r\n" + auth + "\r\n", 405, not_allowed},
      {"GET /api/foo HTTP/1.1\r\n" + auth + "\r\n", 405, not_allowed},
      {"GET /api/ HTTP/1.1\r\n\r\n", 401, unauthorized},
      {"GET /api/foo HTTP/1.1\r\n\r\n", 401, unauthorized},
      {"GET /api HTTP/1.1\r\n\r\n", 404, not_found},
      {"GET /apix HTTP/1.1\r\n\r\n", 404, not_found},
      {"GET / HTTP/1.1\r\n" + auth + "\r\n", 404, not_found},
      {"GET /other?hk=a HTTP/1.1\r\n" + auth + "\r\n", 404, not_found},
      {"PUT /x/y HTTP/1.1\r\n\r\n", 404, not_found},
      {"\r\n", 404, not_found},  // no words: method empty, target "/" without hk=
      {"GET\r\n" + auth, 404, not_found},
      {"GET /api/ping?token=" + kToken + " HTTP/1.1\r\n\r\n", 200, ok},
      {"GET /api/ping?token=&token=" + kToken + " HTTP/1.1\r\n\r\n", 200, ok},
      {"GET /api/ping?token HTTP/1.1\r\n\r\n", 401, unauthorized},
      {"GET /api/ping HTTP/1.1\r\nAUTHORIZATION: BEARER " + kToken + "   \r\n\r\n", 200, ok},
      {"GET /api/ping HTTP/1.1\r\nAuthorization : Bearer " + kToken + "\r\n\r\n", 401,
       unauthorized},
      {"GET /api/ping HTTP/1.1\r\nAuthorization: Basic abc\r\n" + auth + "\r\n", 200, ok},
      {"GET /api/ping?token=" + kToken + " HTTP/1.1\r\nAuthorization: Bearer wrong\r\n\r\n", 401,
       unauthorized},
      {"GET /api/ping HTTP/1.1\r\nAuthorization: Bearer " + one_off + "\r\n\r\n", 401,
       unauthorized},
      {"GET /api/ping HTTP/1.1\r\nHost: x\r\n\r\nbody line\r\n" + auth, 200, ok},
      {"GET /api/ping HTTP/1.1\r\nX-Pad: " + std::string(4200, 'p') + "\r\n" + auth + "\r\n", 401,
       unauthorized},
      {"GET /api/ping HTTP/1.1\r\nX: \xFF\xFE\r\n" + auth + "\r\n", 200, ok},
  };
  for (const auto& c : cases) {
    const std::string answer = ask(c.request);
    EXPECT_EQ(test::status_of(answer), c.status) << c.request.substr(0, 120);
    EXPECT_EQ(test::body_of(answer), c.body) << c.request.substr(0, 120);
  }
}

TEST_F(LocalApi, HotkeyRequestsDispatchTheirCombo) {
  struct Case {
    std::string target;
    std::optional<std::string> combo;
  } cases[] = {
      {"/?hk=a&m=262144", "Ctrl+A"},
      {"/?m=1179648&hk=f5", "Cmd+Shift+F5"},
      {"/?hk=a&m=7", "A"},
      {"/?hk=a&m=x", "A"},
      {"/?hk=a&m=", "A"},
      {"/?hk=a&m=+262144", "Ctrl+A"},
      {"/?hk=a%2Bb", "A%2BB"},
      {"/?hk=&hk=b", "B"},
      {"/?hk=\xC3\x9F", "SS"},  // Unicode upper-casing
      {std::string("/?hk=a\0b", 8), std::string("A\0B", 3)},
      {"/?flag&hk=a", std::nullopt},
      {"/?&hk=a", std::nullopt},
      {"/?hk=", std::nullopt},
  };
  for (const auto& c : cases) {
    const size_t before = mark();
    const std::string answer = with_token("GET", c.target);
    EXPECT_EQ(test::body_of(answer), R"({"ok":true})") << c.target;
    const auto events = events_since(before);
    if (!c.combo) {
      EXPECT_TRUE(events.empty()) << c.target;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << c.target;
    EXPECT_EQ(events[0].first, "global-hotkey");
    EXPECT_EQ(events[0].second, Json(*c.combo)) << c.target;
  }

  // hk= in a header line takes the hotkey route but dispatches nothing.
  const size_t before = mark();
  const std::string answer =
      ask("GET /?x=1 HTTP/1.1\r\nX-Note: hk=1\r\nAuthorization: Bearer " + kToken + "\r\n\r\n");
  EXPECT_EQ(test::body_of(answer), R"({"ok":true})");
  EXPECT_TRUE(events_since(before).empty());
  EXPECT_EQ(test::status_of(get("/?hk=a")), 401);

  // With the switch off the press is muted, not refused.
  hotkey_master_switch = false;
  const size_t muted = mark();
  EXPECT_EQ(test::status_of(with_token("GET", "/?hk=k&m=393216")), 200);
  const auto events = events_since(muted);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (std::pair<std::string, Json>{"hotkey-muted", "Ctrl+Shift+K"}));
}

// GLib upper-cases i to U+0130 under a Turkish process locale; the key name
// must not depend on the user's language.
TEST_F(LocalApi, HotkeyNamesAreUpperCasedWithoutTheLocale) {
  const auto locales = dir / "locales";
  std::filesystem::create_directories(locales);
  std::filesystem::copy("/usr/lib/locale/C.utf8", locales / "tr_TR.UTF-8",
                        std::filesystem::copy_options::recursive);
  test::ScopedEnv locpath("LOCPATH", locales.string());
  ASSERT_NE(std::setlocale(LC_CTYPE, "tr_TR.UTF-8"), nullptr);
  const size_t before = mark();
  const std::string answer = with_token("GET", "/?hk=i&m=262144");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(test::body_of(answer), R"({"ok":true})");
  const auto events = events_since(before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, Json("Ctrl+I"));
}

TEST_F(LocalApi, TokenRouteEscapesTheTokenAsJson) {
  EXPECT_EQ(test::body_of(with_token("GET", "/api/token")), R"({"token":")" + kToken + R"("})");
  const std::string odd = "quote\"back\\slash-0123";
  test::write_file(dir / "KORVA+" / "api_token", odd);
  const std::string answer =
      ask("GET /api/token HTTP/1.1\r\nAuthorization: Bearer " + odd + "\r\n\r\n");
  EXPECT_EQ(test::body_of(answer), R"({"token":"quote\"back\\slash-0123"})");
  EXPECT_EQ(Json::parse(test::body_of(answer))["token"], odd);
}

TEST_F(LocalApi, StateListsGroupsByIdAndProbesOnlyACachedInterpreter) {
  EXPECT_EQ(test::body_of(with_token("GET", "/api/state")),
            R"({"groups":[],"resolve_connected":false,"version":1})");

  GroupRegistry::instance().replace({
      {"a", "Alpha", "Ctrl+A", false, true, {{"timeline", {2}}, {"clip", {3, 1}}}},
      {"B", "Beta \"b\"", "", false, false, {}},
      {"aa", "", "", false, true, {{"clip", {}}}},
  });
  EXPECT_EQ(
      test::body_of(with_token("GET", "/api/state")),
      R"({"groups":[{"batch":false,"enabled":false,"hk":"","id":"B","name":"Beta \"b\"","sel":{}},)"
      R"({"batch":false,"enabled":true,"hk":"Ctrl+A","id":"a","name":"Alpha","sel":{"clip":[3,1],"timeline":[2]}},)"
      R"({"batch":false,"enabled":true,"hk":"","id":"aa","name":"","sel":{"clip":[]}}],)"
      R"("resolve_connected":false,"version":1})");
}

// An interpreter that records the script it was given and prints `output`.
void install_fake_interpreter(const std::filesystem::path& root, const std::string& output) {
  const auto program = root / "libs" / "Fusion" / "fuscript";
  std::filesystem::create_directories(program.parent_path());
  test::write_file(program, "#!/bin/sh\n/bin/cp \"$1\" \"" + (root / "last.lua").string() +
                                "\"\nprintf '%s\\n' '" + output + "'\n");
  ::chmod(program.c_str(), 0755);
}

TEST_F(LocalApi, ToggleSwitchesAGroupAndTellsThePage) {
  test::ScopedEnv tmp("TMPDIR", dir.path().string());
  const auto root = dir / "resolve";
  test::ScopedEnv resolve("KIVO_RESOLVE_ROOT", root.string());
  install_fake_interpreter(root, " 3 ");
  ASSERT_TRUE(find_fuscript());
  GroupRegistry::instance().replace({
      {"g1", "One", "", false, true, {{"clip", {4, 0}}, {"timeline", {2}}}},
      {"empty", "", "", false, false, {{"clip", {}}}},
  });

  size_t before = mark();
  EXPECT_EQ(test::body_of(with_token("POST", "/api/toggle?group=g1")),
            R"({"enabled":false,"group":"g1","ok":3})");
  const std::string script = test::read_file(root / "last.lua");
  EXPECT_NE(script.find("SetNodeEnabled"), std::string::npos);
  for (const char* index : {"4", "0", "2"}) EXPECT_NE(script.find(index), std::string::npos);
  EXPECT_FALSE(GroupRegistry::instance().find("g1")->enabled);
  auto events = events_since(before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "groups-changed");
  EXPECT_EQ(events[0].second.dump(), R"({"enabled":false,"id":"g1"})");
  EXPECT_NE(log().find("sd_api | toggle group=g1 -> enabled=false ok=3"), std::string::npos);

  // No selected nodes: no script, still flipped and announced.
  std::filesystem::remove(root / "last.lua");
  EXPECT_EQ(test::body_of(with_token("POST", "/api/toggle?group=empty")),
            R"({"enabled":true,"group":"empty","ok":0})");
  EXPECT_FALSE(std::filesystem::exists(root / "last.lua"));
  EXPECT_TRUE(GroupRegistry::instance().find("empty")->enabled);

  // The state probe runs the interpreter once a path is cached.
  EXPECT_TRUE(Json::parse(test::body_of(with_token("GET", "/api/state")))["resolve_connected"]);

  // Unreadable output counts 0; the group still flips.
  install_fake_interpreter(root, "three");
  EXPECT_EQ(test::body_of(with_token("POST", "/api/toggle?group=g1")),
            R"({"enabled":true,"group":"g1","ok":0})");
}

// A signal while the client waits (the interpreter's end, SIGCHLD, in a
// full run) interrupts its timed receive; the answer must still be whole.
TEST_F(LocalApi, AnAnswerIsReadWholeThroughSignals) {
  test::ScopedEnv tmp("TMPDIR", dir.path().string());
  const auto root = dir / "resolve";
  test::ScopedEnv resolve("KIVO_RESOLVE_ROOT", root.string());
  const auto program = root / "libs" / "Fusion" / "fuscript";
  std::filesystem::create_directories(program.parent_path());
  test::write_file(program, "#!/bin/sh\n/bin/sleep 0.3\nprintf '1\\n'\n");
  ::chmod(program.c_str(), 0755);
  ASSERT_TRUE(find_fuscript());

  struct sigaction quiet{}, before{};
  quiet.sa_handler = [](int) {};
  quiet.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &quiet, &before);
  std::atomic<bool> done{false};
  const pthread_t client = ::pthread_self();
  std::thread nagger([&] {
    while (!done) {
      ::pthread_kill(client, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const std::string answer = with_token("GET", "/api/state");
  done = true;
  nagger.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(test::status_of(answer), 200) << answer;
  EXPECT_NE(answer.find(R"("resolve_connected":true)"), std::string::npos) << answer;
}

TEST_F(LocalApi, ToggleRefusals) {
  GroupRegistry::instance().replace({{"g1", "", "", false, true, {}}});
  struct Case {
    std::string target;
    int status;
    std::string body;
  } cases[] = {
      {"/api/toggle", 400, R"({"error":"missing group"})"},
      {"/api/toggle?group=", 400, R"({"error":"missing group"})"},
      {"/api/toggle?group", 400, R"({"error":"missing group"})"},
      {"/api/toggle?group=nope", 404, R"({"error":"group not found"})"},
  };
  for (const auto& c : cases) {
    const std::string answer = with_token("POST", c.target);
    EXPECT_EQ(test::status_of(answer), c.status) << c.target;
    EXPECT_EQ(test::body_of(answer), c.body) << c.target;
  }

  hotkey_master_switch = false;
  const size_t before = mark();
  const std::string answer = with_token("POST", "/api/toggle?group=g1");
  EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(test::body_of(answer), R"({"error":"master switch off"})");
  EXPECT_TRUE(GroupRegistry::instance().find("g1")->enabled);
  EXPECT_TRUE(events_since(before).empty());
  EXPECT_NE(log().find("sd_api | toggle rejected: master switch OFF"), std::string::npos);
}

TEST_F(LocalApi, GroupOperationsOnTheirOwn) {
  GroupRegistry::instance().replace(
      {{"g1", "", "", false, true, {{"clip", {0, 7}}, {"timeline", {}}, {"Clip", {3}}}}});
  EXPECT_EQ(group_toggle_pairs(*find_group("g1")),
            (std::vector<NodeSwitch>{{NodeLevel::clip, 0}, {NodeLevel::clip, 7}}));

  // An id the registry lacks changes nothing but is still announced.
  const size_t before = mark();
  emit_groups_changed("ghost", false);
  EXPECT_FALSE(find_group("ghost"));
  EXPECT_TRUE(find_group("g1")->enabled);
  const auto events = events_since(before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second.dump(), R"({"enabled":false,"id":"ghost"})");
}

TEST_F(LocalApi, SilentAndSlowClientsDoNotHoldTheApi) {
  // Connects and closes at once: answered 400 (unread), and the API goes on.
  ::close(test::connect_local(api_port()));
  EXPECT_EQ(test::status_of(with_token("GET", "/api/ping")), 200);

  // Connects and sends nothing: clients that come after it are served
  // while it still waits (no answer on it yet), and after the time limit it
  // gets 400.
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(test::connect_local(api_port()));
  EXPECT_EQ(test::body_of(with_token("GET", "/api/ping")), R"({"ok":true})");
  EXPECT_EQ(test::body_of(with_token("GET", "/api/ping")), R"({"ok":true})");
  for (const int fd : silent) {
    char byte;
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), -1) << "answered before the ping";
  }
  for (const int fd : silent)
    EXPECT_EQ(test::body_of(test::read_until_close(fd)), R"({"error":"empty request"})");

  // Only the first receive counts: a token that arrives once the answer
  // has come is not seen.
  const int slow = test::connect_local(api_port());
  test::send_text(slow, "GET /api/ping HTTP/1.1\r\n");
  char byte;
  ASSERT_EQ(::recv(slow, &byte, 1, MSG_PEEK), 1) << "no answer to the first piece";
  test::send_text(slow, "Authorization: Bearer " + kToken + "\r\n\r\n");
  EXPECT_EQ(test::status_of(test::read_until_close(slow)), 401);
}

TEST_F(LocalApi, ARequestLongerThanOneReceiveGetsItsWholeAnswer) {
  // The bytes past the first receive stay unread; the peer goes on sending
  // after the answer, and the answer still arrives whole, while other
  // clients are served.
  const int chatty = test::connect_local(api_port());
  test::send_text(chatty, "GET /api/ping HTTP/1.1\r\nAuthorization: Bearer " + kToken +
                              "\r\nX-Pad: " + std::string(8000, 'x') + "\r\n\r\n");
  char byte;
  ASSERT_EQ(::recv(chatty, &byte, 1, MSG_PEEK), 1) << "no answer";
  test::send_text(chatty, std::string(4000, 'y'));
  EXPECT_EQ(test::body_of(with_token("GET", "/api/ping")), R"({"ok":true})");
  EXPECT_EQ(test::body_of(test::read_until_close(chatty)), R"({"ok":true})");
}

}  // namespace
}  // namespace kivo
