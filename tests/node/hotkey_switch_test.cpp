#include "node/hotkey_switch.h"

#include <gtest/gtest.h>

#include "node/hotkey_master_switch.h"
#include "core/logger.h"
#include "support/test_support.h"

namespace kivo {
namespace {

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class HotkeySwitch : public ::testing::Test {
 protected:
  void SetUp() override { init_logger(); }
  std::filesystem::path file() const { return dir / "KORVA+" / "hotkey_enabled"; }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }

  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
};

TEST_F(HotkeySwitch, StoredValueReadRules) {
  EXPECT_TRUE(load_hotkey_enabled()) << "no file";
  struct Case {
    std::string content;
    bool on;
  } cases[] = {
      {"0", false},         {"1", true},        {"1\r\n", true},  {"  1  ", true},
      {"\xC2\xA0" "1\t", true},  // no-break space is White_Space
      {"true", false},      {"11", false},      {"", false},      {"\xFF\xFE" "1", true},
  };
  for (const auto& c : cases) {
    test::write_file(file(), c.content);
    EXPECT_EQ(load_hotkey_enabled(), c.on) << "content: " << c.content;
  }
}

TEST_F(HotkeySwitch, ChangesArePersistedLoggedAndAnnounced) {
  hotkey_master_switch = true;
  test::FakeApp app;

  EXPECT_FALSE(set_hotkey_enabled(app, false));
  EXPECT_FALSE(hotkey_master_switch.load());
  EXPECT_EQ(test::read_file(file()), "0") << "folder created, one byte";
  EXPECT_FALSE(load_hotkey_enabled()) << "holds after a restart";

  EXPECT_TRUE(set_hotkey_enabled(app, true));
  EXPECT_EQ(test::read_file(file()), "1");

  // Same value again: no write, no log line, but the event and the reply.
  std::filesystem::remove(file());
  EXPECT_TRUE(set_hotkey_enabled(app, true));
  EXPECT_FALSE(std::filesystem::exists(file()));

  EXPECT_EQ(occurrences(log(), "global_hotkey | master switch -> OFF"), 1);
  EXPECT_EQ(occurrences(log(), "global_hotkey | master switch -> ON"), 1);

  const auto events = app.events();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& [name, payload] : events) EXPECT_EQ(name, "hotkey-enabled-changed");
  EXPECT_EQ(events[0].second, Json(false));
  EXPECT_EQ(events[2].second, Json(true));
}

TEST_F(HotkeySwitch, UnwritableFolderStillFlipsTheSwitchForThisRun) {
  hotkey_master_switch = true;
  test::write_file(dir / "blocker", "x");
  test::ScopedEnv elsewhere("APPDATA", (dir / "blocker").string());  // a file, not a folder
  test::FakeApp app;
  EXPECT_FALSE(set_hotkey_enabled(app, false));
  EXPECT_FALSE(hotkey_master_switch.load());
  EXPECT_TRUE(load_hotkey_enabled()) << "nothing stored: the next start is on";
}

TEST_F(HotkeySwitch, CommandTakesABooleanAndRepliesIt) {
  hotkey_master_switch = true;
  test::FakeApp app;
  EXPECT_EQ(test::call_command("set_hotkey_enabled", Json{{"enabled", false}}, &app).value,
            Json(false));
  EXPECT_FALSE(hotkey_master_switch.load());
  EXPECT_FALSE(test::call_command("set_hotkey_enabled", Json{{"enabled", "no"}}, &app).ok);
  EXPECT_FALSE(test::call_command("set_hotkey_enabled", Json::object(), &app).ok);
  EXPECT_FALSE(hotkey_master_switch.load());
}

}  // namespace
}  // namespace kivo
