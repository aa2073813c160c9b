// Registration, the foreground gate and dispatch against a real X server
// (a private Xvfb), with keys sent by xdotool. The hotkey passes run on the
// test thread, which therefore owns the grabs and receives the presses.
#include <gtest/gtest.h>
#include <unistd.h>

#include "node/hotkey_dispatch.h"
#include "node/hotkey_map.h"
#include "node/hotkey_master_switch.h"
#include "node/hotkey_registration.h"
#include "node/hotkey_thread.h"
#include "core/logger.h"
#include "platform/foreground_window.h"
#include "support/test_support.h"
// Last: Xlib defines Bool and Status as macros.
#include "platform/linux/x11_thread_display.h"
#include "private_display.h"

namespace kivo {
namespace {

class GlobalHotkeysX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
    init_logger();
    // What other cases in this process left: spent ids, a published page.
    forget_hotkey_thread_state();
    forget_hotkey_app_handle();
    set_hotkey_app_handle(page);
    hotkey_master_switch = true;
    resolve = x.window("DaVinci Resolve - Project 1", "resolve", "Resolve");
    editor = x.window("notes.txt", "gedit", "Gedit");
  }
  // The passes run on this thread: its grabs and connection go with the case.
  void TearDown() override {
    forget_hotkey_thread_state();
    forget_hotkey_app_handle();
  }

  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }
  int occurrences(const std::string& piece) const {
    const std::string text = log();
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  // Sends the keys, then runs hotkey passes until the page has one more event.
  std::optional<std::pair<std::string, Json>> press(const std::string& keys) {
    const size_t before = page.events().size();
    test::PrivateDisplay::xdotool("key " + keys);
    HotkeyMapChannel idle;
    const bool arrived = test::pump_until([&] { hotkey_thread_pass(idle); },
                                          [&] { return page.events().size() > before; });
    if (!arrived) return std::nullopt;
    return page.events()[before];
  }
  using Event = std::pair<std::string, Json>;

  // A hotkey pass after a round trip to the server: every press the server
  // made before it is in the queue by then.
  void settled_pass() {
    XSync(platform::x11::thread_display(), False);
    HotkeyMapChannel idle;
    hotkey_thread_pass(idle);
  }

  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
  test::PrivateDisplay& x = test::private_display();
  test::FakeApp page;
  Window resolve = 0, editor = 0;
};

TEST_F(GlobalHotkeysX11, PressesReachThePageOnlyWhileResolveOrWeAreInFront) {
  register_global_hotkeys({{"g1", "Ctrl+Shift+K"},
                           {"g2", "Cmd+Opt+Up"},
                           {"g3", "Ctrl+a"},
                           {"g4", "Control+Shift+K"},
                           {"g5", "F9"}});
  EXPECT_EQ(occurrences("global_hotkey | registered hotkey id=1 hk=\"Ctrl+Shift+K\" group=\"g1\""), 1);
  EXPECT_EQ(occurrences("global_hotkey | registered hotkey id=2 hk=\"Cmd+Opt+Up\" group=\"g2\""), 1);
  EXPECT_EQ(occurrences("global_hotkey | skipping unparseable hotkey combo: \"Ctrl+a\""), 1);
  EXPECT_EQ(occurrences("global_hotkey | failed to register hotkey \"Control+Shift+K\": already in use?"), 1);
  EXPECT_EQ(occurrences("global_hotkey | registered hotkey id=4 hk=\"F9\" group=\"g5\""), 1)
      << "the failed pair spent id 3";
  EXPECT_EQ(occurrences("global_hotkey | hotkey_map synced: 3 registered"), 1);

  x.focus(resolve);
  EXPECT_EQ(press("ctrl+shift+k"), (Event{"global-hotkey", "Ctrl+Shift+K"}));
  EXPECT_EQ(occurrences("global_hotkey | WM_HOTKEY id=1 hk=\"Ctrl+Shift+K\""), 1);
  EXPECT_EQ(press("super+alt+Up"), (Event{"global-hotkey", "Cmd+Opt+Up"}));

  // CapsLock and NumLock do not stop a hotkey.
  test::PrivateDisplay::xdotool("key Caps_Lock key Num_Lock");
  EXPECT_EQ(press("F9"), (Event{"global-hotkey", "F9"}));
  test::PrivateDisplay::xdotool("key Caps_Lock key Num_Lock");

  // Another program in front: dropped, and only the first drop is logged.
  x.focus(editor);
  const size_t before = page.events().size();
  test::PrivateDisplay::xdotool("key ctrl+shift+k");
  settled_pass();
  test::PrivateDisplay::xdotool("key F9");
  settled_pass();
  EXPECT_EQ(page.events().size(), before);
  EXPECT_EQ(occurrences("WM_HOTKEY ignored (foreground gated, B6): "), 1);
  EXPECT_EQ(occurrences("WM_HOTKEY ignored (foreground gated, B6): Ctrl+Shift+K"), 1);

  // One of our own windows in front passes whatever its title.
  x.focus(x.window("Settings", "kivo", "Kivo", ::getpid()));
  EXPECT_EQ(press("ctrl+shift+k"), (Event{"global-hotkey", "Ctrl+Shift+K"}));

  // Master switch off: still registered, reported muted.
  hotkey_master_switch = false;
  EXPECT_EQ(press("ctrl+shift+k"), (Event{"hotkey-muted", "Ctrl+Shift+K"}));
  EXPECT_EQ(occurrences("global_hotkey | hotkey MUTED (master OFF): Ctrl+Shift+K"), 1);
  hotkey_master_switch = true;
  EXPECT_EQ(press("ctrl+shift+k"), (Event{"global-hotkey", "Ctrl+Shift+K"}));
}

TEST_F(GlobalHotkeysX11, EachMapReplacesTheLastAndIdsAreNotReused) {
  x.focus(resolve);
  HotkeyMapChannel channel;
  channel.send({{"g1", "Ctrl+Shift+K"}});
  channel.send({{"g1", "Ctrl+Shift+L"}});
  hotkey_thread_pass(channel);
  EXPECT_EQ(occurrences("registered hotkey id=1 hk=\"Ctrl+Shift+K\""), 1);
  EXPECT_EQ(occurrences("registered hotkey id=2"), 0) << "one map per pass";
  hotkey_thread_pass(channel);
  EXPECT_EQ(occurrences("registered hotkey id=2 hk=\"Ctrl+Shift+L\" group=\"g1\""), 1);

  // K was released with the first map.
  test::PrivateDisplay::xdotool("key ctrl+shift+k");
  settled_pass();
  EXPECT_TRUE(page.events().empty());
  EXPECT_EQ(press("ctrl+shift+l"), (Event{"global-hotkey", "Ctrl+Shift+L"}));

  register_global_hotkeys({{"g0", ""}});
  EXPECT_EQ(occurrences("global_hotkey | skipping unparseable hotkey combo: \"\""), 1);
  EXPECT_EQ(occurrences("hotkey_map synced: 0 registered"), 1) << "the empty map releases all";
  register_global_hotkeys({{"g1", "Ctrl+Shift+L"}});
  EXPECT_EQ(occurrences("registered hotkey id=3 hk=\"Ctrl+Shift+L\""), 1);
}

TEST_F(GlobalHotkeysX11, ACombinationHeldByAnotherProgramFailsToRegister) {
  // Another client grabs Ctrl+Alt+P (with NumLock off and on).
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const KeyCode p = XKeysymToKeycode(other, XK_p);
  XGrabKey(other, p, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync,
           GrabModeAsync);
  XSync(other, False);

  register_global_hotkeys({{"g1", "Ctrl+Alt+P"}, {"g2", "Ctrl+Alt+O"}});
  EXPECT_EQ(occurrences("failed to register hotkey \"Ctrl+Alt+P\": already in use?"), 1);
  EXPECT_EQ(occurrences("registered hotkey id=2 hk=\"Ctrl+Alt+O\""), 1);
  EXPECT_EQ(occurrences("hotkey_map synced: 1 registered"), 1);

  // Once the other program lets go, the next map takes it.
  XCloseDisplay(other);
  register_global_hotkeys({{"g1", "Ctrl+Alt+P"}});
  EXPECT_EQ(occurrences("registered hotkey id=3 hk=\"Ctrl+Alt+P\""), 1);
  x.focus(resolve);
  EXPECT_EQ(press("ctrl+alt+p"), (Event{"global-hotkey", "Ctrl+Alt+P"}));
}

TEST_F(GlobalHotkeysX11, ForegroundWindowIsTheFocusedTopLevel) {
  x.focus(resolve);
  auto front = platform::foreground_window();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->title, "DaVinci Resolve - Project 1");
  EXPECT_EQ(front->class_name, "resolve Resolve");
  EXPECT_FALSE(front->own_process);

  // Focus on an inner window names its top-level; WM_NAME alone is read too.
  const Window plain = XCreateSimpleWindow(x.x(), DefaultRootWindow(x.x()), 0, 0, 50, 50, 0, 0, 0);
  XStoreName(x.x(), plain, "caf\xE9 window");  // Latin-1, as WM_NAME is
  const Window inner = XCreateSimpleWindow(x.x(), plain, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(x.x(), inner);
  XMapWindow(x.x(), plain);
  XSync(x.x(), False);
  x.focus(inner);
  front = platform::foreground_window();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->title, "caf\xC3\xA9 window");
  EXPECT_EQ(front->class_name, "");

  x.focus(x.window("", "", "", ::getpid()));
  front = platform::foreground_window();
  ASSERT_TRUE(front);
  EXPECT_TRUE(front->own_process);

  XSetInputFocus(x.x(), None, RevertToNone, CurrentTime);
  XSync(x.x(), False);
  EXPECT_FALSE(platform::foreground_window()) << "nothing in front";
}

}  // namespace
}  // namespace kivo
