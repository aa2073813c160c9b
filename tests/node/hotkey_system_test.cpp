// Start-up of the hotkey system as the shell runs it: the stored switch, the
// local HTTP API's bind attempts, and a group hotkey from sync_groups to
// the page through the real hotkey thread.
#include "node/hotkey_system.h"

#include <gtest/gtest.h>

#include <thread>

#include "local_api_client.h"
#include "node/hotkey_dispatch.h"
#include "node/hotkey_map.h"
#include "node/hotkey_registration.h"
#include "node/hotkey_master_switch.h"
#include "core/logger.h"
#include "support/test_support.h"
// Last: Xlib defines Bool and Status as macros.
#include "private_display.h"

namespace kivo {
namespace {

// A port that was free a moment ago.
std::uint16_t free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Another program's listener on the port.
int listen_on(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each test starts the system and stops it again, so the tests run in any
// order in one process.
class HotkeySystem : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "KORVA+");
    test::write_file(dir / "KORVA+" / "api_token", "a-token-of-twenty-bytes");
    init_logger();
    // What other cases in this process may have left: a spent id, a sent
    // map, a published page, the switch turned off.
    forget_global_hotkeys();
    forget_hotkey_maps();
    forget_hotkey_app_handle();
    hotkey_master_switch = true;
  }
  // Before the fixture's folder, environment and page go.
  void TearDown() override { stop_hotkey_system(); }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }
  bool logged(const std::string& piece) const { return log().find(piece) != std::string::npos; }
  bool eventually_logged(const std::string& piece) const {
    return test::pump_until([] {}, [&] { return logged(piece); });
  }

  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
  std::uint16_t port = free_port();
  test::ScopedEnv port_env{"KIVO_LOCAL_API_PORT", std::to_string(port)};
  test::FakeApp page;
};

TEST_F(HotkeySystem, LoadsTheSwitchThenServesTheApi) {
  test::write_file(dir / "KORVA+" / "hotkey_enabled", "0");
  EXPECT_EQ(hotkey_app_handle(), nullptr);

  start_hotkey_system(page);
  EXPECT_FALSE(hotkey_master_switch.load());
  EXPECT_EQ(hotkey_app_handle(), &page);
  const std::string text = log();
  const size_t starting = text.find("global_hotkey | starting Windows hotkey system");
  const size_t listening =
      text.find("sd_api | HTTP server listening on 127.0.0.1:" + std::to_string(port));
  ASSERT_NE(starting, std::string::npos);
  ASSERT_NE(listening, std::string::npos);
  EXPECT_LT(starting, listening);
  EXPECT_TRUE(eventually_logged("global_hotkey | hotkey message loop started"));

  const std::string answer = test::exchange(
      port, "GET /api/ping HTTP/1.1\r\nAuthorization: Bearer a-token-of-twenty-bytes\r\n\r\n");
  EXPECT_EQ(test::body_of(answer), R"({"ok":true})");

  test::FakeApp second;
  start_hotkey_system(second);
  EXPECT_EQ(hotkey_app_handle(), &page) << "the first handle stays";
}

int g_x_error = 0;

// The X error another client's grab of the combination raises (0: none).
int grab_error_of(Display* d, KeySym key, unsigned mods) {
  const KeyCode code = XKeysymToKeycode(d, key);
  g_x_error = 0;
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
    g_x_error = e->error_code;
    return 0;
  });
  XGrabKey(d, code, mods, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  XUngrabKey(d, code, mods, DefaultRootWindow(d));
  XSync(d, False);
  XSetErrorHandler(previous);
  return g_x_error;
}

TEST_F(HotkeySystem, StopEndsBothThreadsAndTheNextStartBeginsAfresh) {
  test::PrivateDisplay& x = test::private_display();
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const Window resolve = x.window("DaVinci Resolve", "resolve", "Resolve");
  const Json groups = Json::array({Json{{"id", "7"},
                                        {"name", "Grain"},
                                        {"hk", "Ctrl+Shift+J"},
                                        {"enabled", true},
                                        {"sel", Json{{"clip", Json::array({2u})}}}}});
  start_hotkey_system(page);
  ASSERT_TRUE(test::call_command("sync_groups", Json{{"groups", groups}}).ok);
  ASSERT_TRUE(eventually_logged("registered hotkey id=1 hk=\"Ctrl+Shift+J\""));
  ASSERT_EQ(grab_error_of(x.x(), XK_j, ControlMask | ShiftMask), BadAccess);

  stop_hotkey_system();
  EXPECT_EQ(test::connect_local(port), -1) << "the listener is closed";
  EXPECT_EQ(hotkey_app_handle(), nullptr);
  // The hotkey thread let go of its grab: another client can take it.
  const int grab_error = grab_error_of(x.x(), XK_j, ControlMask | ShiftMask);
  EXPECT_EQ(grab_error, 0) << "BadAccess: the combination is still held";

  // The same groups again, under a new handle: registered afresh from id 1.
  test::FakeApp second;
  start_hotkey_system(second);
  EXPECT_EQ(hotkey_app_handle(), &second);
  ASSERT_TRUE(test::call_command("sync_groups", Json{{"groups", groups}}).ok);
  ASSERT_TRUE(test::pump_until([] {}, [&] {
    const std::string text = log();
    const size_t first = text.find("registered hotkey id=1 hk=\"Ctrl+Shift+J\"");
    return first != std::string::npos &&
           text.find("registered hotkey id=1 hk=\"Ctrl+Shift+J\"", first + 1) != std::string::npos;
  }));
  x.focus(resolve);
  test::PrivateDisplay::xdotool("key ctrl+shift+j");
  ASSERT_TRUE(test::pump_until([] {}, [&] { return !second.events().empty(); }));
  EXPECT_EQ(second.events()[0], (std::pair<std::string, Json>{"global-hotkey", "Ctrl+Shift+J"}));
  EXPECT_TRUE(page.events().empty());
  stop_hotkey_system();
}

TEST_F(HotkeySystem, APortHeldElsewhereLeavesTheProgramWithoutTheApi) {
  const int holder = listen_on(port);
  ASSERT_GE(holder, 0);

  start_hotkey_system(page);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    EXPECT_TRUE(logged("sd_api | HTTP server bind attempt " + std::to_string(attempt) +
                       " failed: Address already in use, retrying..."))
        << attempt;
  }
  EXPECT_TRUE(logged("sd_api | HTTP server bind failed after 3 attempts"));
  EXPECT_FALSE(logged("HTTP server listening"));
  EXPECT_TRUE(hotkey_master_switch.load()) << "no stored switch: on";
  EXPECT_TRUE(eventually_logged("global_hotkey | hotkey message loop started"));
  ::close(holder);
}

TEST_F(HotkeySystem, ABindThatFailsOnceIsRetried) {
  const int holder = listen_on(port);
  ASSERT_GE(holder, 0);

  std::thread start([&] { start_hotkey_system(page); });
  // Let go of the port during the pause after the first failed attempt.
  ASSERT_TRUE(eventually_logged("HTTP server bind attempt 1 failed"));
  ::close(holder);
  start.join();
  EXPECT_TRUE(logged("sd_api | HTTP server listening on 127.0.0.1:" + std::to_string(port)));
  EXPECT_FALSE(logged("bind failed after 3 attempts"));
  const std::string answer = test::exchange(
      port, "GET /api/ping HTTP/1.1\r\nAuthorization: Bearer a-token-of-twenty-bytes\r\n\r\n");
  EXPECT_EQ(test::body_of(answer), R"({"ok":true})");
}

TEST_F(HotkeySystem, AGroupHotkeyReachesThePageThroughTheHotkeyThread) {
  test::PrivateDisplay& x = test::private_display();
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const Window resolve = x.window("DaVinci Resolve", "resolve", "Resolve");

  start_hotkey_system(page);
  const Json groups = Json::array({Json{{"id", "7"},
                                        {"name", "Grain"},
                                        {"hk", "Ctrl+Shift+G"},
                                        {"enabled", true},
                                        {"sel", Json{{"clip", Json::array({2u})}}}}});
  const Reply synced = test::call_command("sync_groups", Json{{"groups", groups}});
  ASSERT_TRUE(synced.ok) << synced.error << " " << groups.dump();
  ASSERT_TRUE(eventually_logged("hotkey_map synced: 1 registered"));

  x.focus(resolve);
  test::PrivateDisplay::xdotool("key ctrl+shift+g");
  ASSERT_TRUE(test::pump_until([] {}, [&] { return !page.events().empty(); }));
  EXPECT_EQ(page.events()[0], (std::pair<std::string, Json>{"global-hotkey", "Ctrl+Shift+G"}));
  EXPECT_TRUE(logged("global_hotkey | WM_HOTKEY id=1 hk=\"Ctrl+Shift+G\""));

  // The same groups again change nothing on the hotkey side.
  ASSERT_TRUE(test::call_command("sync_groups", Json{{"groups", groups}}).ok);
  test::PrivateDisplay::xdotool("key ctrl+shift+g");
  ASSERT_TRUE(test::pump_until([] {}, [&] { return page.events().size() == 2; }));
  EXPECT_FALSE(logged("registered hotkey id=2"));
}

TEST_F(HotkeySystem, HotkeysThatCannotBeBoundGloballyAreNamedToThePage) {
  if (!test::private_display().ok()) GTEST_SKIP() << "Xvfb could not be started";
  start_hotkey_system(page);
  const auto sync = [](const char* first, const char* second) {
    const Json groups = Json::array(
        {Json{{"id", "1"}, {"name", "A"}, {"hk", first}, {"enabled", true}, {"sel", Json::object()}},
         Json{{"id", "2"}, {"name", "B"}, {"hk", second}, {"enabled", true}, {"sel", Json::object()}}});
    ASSERT_TRUE(test::call_command("sync_groups", Json{{"groups", groups}}).ok);
  };
  const auto events_named = [&](const std::string& name) {
    std::vector<Json> found;
    for (const auto& [event, payload] : page.events())
      if (event == name) found.push_back(payload);
    return found;
  };
  sync("Ctrl+Backquote", "Shift+F4");
  ASSERT_TRUE(test::pump_until([] {}, [&] { return !events_named("hotkeys-unregistered").empty(); }));
  EXPECT_EQ(events_named("hotkeys-unregistered")[0], Json::array({"Ctrl+Backquote"}));
  EXPECT_EQ(test::call_command("get_unregistered_hotkeys", Json::object()).value,
            Json::array({"Ctrl+Backquote"}));

  sync("Ctrl+Q", "Shift+F4");
  ASSERT_TRUE(test::pump_until([] {}, [&] { return events_named("hotkeys-unregistered").size() == 2; }));
  EXPECT_EQ(events_named("hotkeys-unregistered")[1], Json::array());
  EXPECT_EQ(test::call_command("get_unregistered_hotkeys", Json::object()).value, Json::array());
}

}  // namespace
}  // namespace kivo
