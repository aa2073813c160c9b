/*
 * Checks the rules that turn close requests, tray menu items, tray icon events and second starts
 * into window operations. FakeWindows stands in for the real shell: it answers queries from plain
 * state and logs each operation, so a test compares the whole ordered list. The TrayRules fixture
 * fills the two menu label slots with setters that write into its own strings, and its actions()
 * exposes the hotkey switch and a quit counter. Labels, switch and log together show what a rule
 * did and what it left alone.
 */
#include "main/tray_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace kivo {
namespace {

// Tests fill this by position: visible, minimized, then the two query failures. {true, true,
// false, true} is thus a visible, minimised window whose minimised query gives no answer.
struct FakeWindow {
  bool visible = true;
  bool minimized = false;
  bool visible_query_fails = false;
  bool minimized_query_fails = false;
};

// Windows as plain state; records every operation as "op label".
class FakeWindows : public ShellWindows {
 public:
  // Sorted by label, so labels() lists "kivo-popout-admin" before "main" before "other", and the
  // expected operation lists can rely on a stable order. The transparent std::less<> lets find and
  // count take a string_view without building a string.
  std::map<std::string, FakeWindow, std::less<>> windows;
  std::vector<std::string> ops;

  std::vector<std::string> labels() const override {
    std::vector<std::string> out;
    for (auto& [label, w] : windows) out.push_back(label);
    return out;
  }
  bool exists(std::string_view label) const override { return windows.count(label) > 0; }
  std::optional<bool> is_visible(std::string_view label) const override {
    // The label must be in the map: find is dereferenced unchecked here, in is_minimized and in
    // record. Rules have to ask exists() or take labels from labels() first.
    auto& w = windows.find(label)->second;
    return w.visible_query_fails ? std::nullopt : std::optional(w.visible);
  }
  std::optional<bool> is_minimized(std::string_view label) const override {
    auto& w = windows.find(label)->second;
    return w.minimized_query_fails ? std::nullopt : std::optional(w.minimized);
  }
  void show(std::string_view l) override { record("show", l).visible = true; }
  void hide(std::string_view l) override { record("hide", l).visible = false; }
  void minimize(std::string_view l) override { record("minimize", l).minimized = true; }
  void unminimize(std::string_view l) override { record("unminimize", l).minimized = false; }
  void focus(std::string_view l) override { record("focus", l); }

 private:
  // Logs the operation and returns the window for the caller to change. The log entry is written
  // even when the state already matches, so a needless operation shows up in ops too.
  FakeWindow& record(const char* op, std::string_view label) {
    ops.push_back(std::string(op) + " " + std::string(label));
    return windows.find(label)->second;
  }
};

class TrayRules : public ::testing::Test {
 protected:
  // The slots live outside the fixture and the stored lambdas capture this, so TearDown has to
  // clear them; otherwise a later relabel would write into a destroyed fixture.
  void SetUp() override {
    tray_toggle_item.store([this](std::string_view t) { toggle_label = t; });
    tray_hotkeys_item.store([this](std::string_view t) { hotkeys_label = t; });
  }
  void TearDown() override {
    tray_toggle_item.clear();
    tray_hotkeys_item.clear();
  }
  TrayActions actions() {
    // Positional: read the switch, set the switch, quit. The lambdas refer to the fixture, so
    // every TrayActions made here shares the same state.
    return {[this] { return hotkeys_on; },
            [this](bool on) {
              hotkeys_on = on;
              sets.push_back(on);
            },
            [this] { ++quits; }};
  }
  FakeWindows shell;
  std::string toggle_label = "Hide Manager";
  std::string hotkeys_label = "Hotkeys: On";
  bool hotkeys_on = true;
  std::vector<bool> sets;
  int quits = 0;
};

TEST_F(TrayRules, ClosingMainHidesItClosingAPopoutClosesIt) {
  shell.windows["main"] = {};
  shell.windows["kivo-popout-archive"] = {};
  // false lets the close go ahead, and the rule itself touches neither window nor label; true for
  // main means the close is replaced by hiding.
  EXPECT_FALSE(on_close_requested("kivo-popout-archive", shell));
  EXPECT_TRUE(shell.ops.empty());
  EXPECT_EQ(toggle_label, "Hide Manager");

  EXPECT_TRUE(on_close_requested("main", shell));
  EXPECT_EQ(shell.ops, std::vector<std::string>{"hide main"});
  EXPECT_EQ(toggle_label, "Show Manager");
}

TEST_F(TrayRules, PopoutLabelNeedsTheFullPrefix) {
  shell.windows["kivo-popout"] = {};
  EXPECT_TRUE(on_close_requested("kivo-popout", shell));  // 11 characters: not a popout
  // The bare twelve-character prefix is enough. No window has this label, so the answer comes from
  // the label alone.
  EXPECT_FALSE(on_close_requested("kivo-popout-", shell));
}

TEST_F(TrayRules, ToggleFollowsTheMainWindowsState) {
  struct Case {
    const char* name;
    FakeWindow main;
    std::vector<std::string> ops;
    const char* label;
  };
  // The label names what the next click would do, so it reads "Show Manager" after minimising. In
  // the fourth case visible is false, but the failed query hides that, so the click minimises
  // instead of showing. In the fifth the window is minimised, but the failed query makes it count
  // as not minimised, so it is minimised again.
  const Case cases[] = {
      {"visible: minimise all", {true, false}, {"minimize kivo-popout-admin", "minimize main"},
       "Show Manager"},
      {"hidden: show", {false, false}, {"show main", "focus main"}, "Hide Manager"},
      {"minimised: restore, not minimise again",
       {true, true},
       {"unminimize main", "focus main"},
       "Hide Manager"},
      {"failed visibility query counts as visible",
       {false, false, true, false},
       {"minimize kivo-popout-admin", "minimize main"},
       "Show Manager"},
      {"failed minimised query counts as not minimised",
       {true, true, false, true},
       {"minimize kivo-popout-admin", "minimize main"},
       "Show Manager"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell.ops.clear();
    shell.windows.clear();
    shell.windows["main"] = c.main;
    shell.windows["kivo-popout-admin"] = {true, false};
    shell.windows["other"] = {true, false};  // not a manager window: never touched
    // A value no rule writes, so the label check below proves that this round relabelled the item.
    toggle_label = "unchanged";
    on_tray_menu_event("toggle", shell, actions());
    EXPECT_EQ(shell.ops, c.ops);
    EXPECT_EQ(toggle_label, c.label);
  }
}

TEST_F(TrayRules, ToggleWithoutMainDoesNothing) {
  // A visible popout alone is not enough: the toggle takes its direction from main, and without
  // main it leaves the popout as it is.
  shell.windows["kivo-popout-admin"] = {};
  on_tray_menu_event("toggle", shell, actions());
  EXPECT_TRUE(shell.ops.empty());
}

TEST_F(TrayRules, ShowManagerWindowsRestoresShowsAndFocusesMain) {
  shell.windows["main"] = {false, false};                          // hidden by its close control
  shell.windows["kivo-popout-article"] = {true, true};             // minimised
  shell.windows["kivo-popout-archive"] = {true, false};            // visible: untouched
  shell.windows["kivo-popout-admin"] = {false, false, true, true};  // both queries fail: left alone
  toggle_label = "Show Manager";
  show_manager_windows(shell);
  // Main is shown and focused after the popout is restored. The popout gets no focus of its own,
  // so main ends up in front for input.
  EXPECT_EQ(shell.ops, (std::vector<std::string>{"unminimize kivo-popout-article", "show main",
                                                 "focus main"}));
  EXPECT_EQ(toggle_label, "Hide Manager");
}

TEST_F(TrayRules, SecondStartShowsMainButLeavesAMinimisedOneMinimised) {
  struct Case {
    FakeWindow main;
    std::vector<std::string> ops;
  } cases[] = {
      {{false, false}, {"show main", "focus main"}},  // hidden by its close control
      {{true, true}, {"show main"}},                  // minimised: not restored
      {{true, false, false, true}, {"show main", "focus main"}},
  };
  for (const auto& c : cases) {
    FakeWindows windows;
    windows.windows["main"] = c.main;
    windows.windows["kivo-popout-article"] = {true, true};
    toggle_label = "Show Manager";
    show_main_for_second_start(windows);
    EXPECT_EQ(windows.ops, c.ops);
    EXPECT_EQ(toggle_label, "Show Manager");  // labels untouched
  }
  FakeWindows none;
  show_main_for_second_start(none);
  EXPECT_TRUE(none.ops.empty());
}

TEST_F(TrayRules, OnlyALeftButtonReleaseShowsTheWindows) {
  using K = TrayIconEvent::Kind;
  // Each entry differs from the accepted event, a left click on release, in its kind, button or
  // state. Main is hidden during the loop, so an event that slipped through would leave a "show
  // main" in ops.
  const TrayIconEvent ignored[] = {
      {K::Click, MouseButton::Left, ButtonState::Down},
      {K::Click, MouseButton::Right, ButtonState::Up},
      {K::Click, MouseButton::Middle, ButtonState::Up},
      {K::DoubleClick, MouseButton::Left, ButtonState::Up},
      {K::Enter, MouseButton::Left, ButtonState::Up},
      {K::Move, MouseButton::Left, ButtonState::Up},
      {K::Leave, MouseButton::Left, ButtonState::Up},
  };
  shell.windows["main"] = {false, false};
  for (const auto& e : ignored) on_tray_icon_event(e, shell);
  EXPECT_TRUE(shell.ops.empty());
  on_tray_icon_event({K::Click, MouseButton::Left, ButtonState::Up}, shell);
  EXPECT_EQ(shell.ops, (std::vector<std::string>{"show main", "focus main"}));
}

TEST_F(TrayRules, HotkeysItemFlipsTheSwitchAndRelabelsFromItsNewValue) {
  on_tray_menu_event("hotkeys-toggle", shell, actions());
  // The switch starts on, so the first click reads true and sets false; the label then follows the
  // stored value. The second click reads that false and goes back.
  EXPECT_EQ(sets, std::vector<bool>{false});
  EXPECT_EQ(hotkeys_label, "Hotkeys: Off");
  on_tray_menu_event("hotkeys-toggle", shell, actions());
  EXPECT_EQ(sets, (std::vector<bool>{false, true}));
  EXPECT_EQ(hotkeys_label, "Hotkeys: On");
}

TEST_F(TrayRules, QuitAndUnknownItems) {
  shell.windows["main"] = {};
  on_tray_menu_event("quit", shell, actions());
  on_tray_menu_event("something-else", shell, actions());
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(shell.ops.empty());
  EXPECT_TRUE(sets.empty());
}

TEST_F(TrayRules, EmptySlotMakesRelabelANoOp) {
  tray_toggle_item.clear();
  shell.windows["main"] = {};
  toggle_label = "untouched";
  // The request still returns true, so main is hidden as usual and just the relabelling is
  // skipped.
  EXPECT_TRUE(on_close_requested("main", shell));
  EXPECT_EQ(toggle_label, "untouched");
}

}  // namespace
}  // namespace kivo
