#include "node/hotkey_map.h"

#include <gtest/gtest.h>

#include "node/hotkey_registration.h"
#include "platform/global_hotkeys.h"

namespace kivo {
namespace {

TEST(HotkeySignature, SortsPairsByBytesAndJoinsWithoutEscaping) {
  EXPECT_EQ(hotkey_signature({}), "");
  EXPECT_EQ(hotkey_signature({{"g2", "Ctrl+B"}, {"g1", "Alt+A"}}), "g1=Alt+A;g2=Ctrl+B;");
  EXPECT_EQ(hotkey_signature({{"g1", "Alt+A"}, {"g2", "Ctrl+B"}}), "g1=Alt+A;g2=Ctrl+B;");
  // Prefixes first, then byte order (upper case before lower, high bytes last).
  EXPECT_EQ(hotkey_signature({{"ab", "x"}, {"a", "y"}, {"B", "z"}, {"\xC3\xA9", "w"}}),
            "B=z;a=y;ab=x;\xC3\xA9=w;");
  EXPECT_EQ(hotkey_signature({{"g", "B"}, {"g", "A"}}), "g=A;g=B;");
  // Different maps with equal joined text count as the same map.
  EXPECT_EQ(hotkey_signature({{"a=b", "c"}}), hotkey_signature({{"a", "b=c"}}));
}

TEST(HotkeyMapSync, LetsOnlyChangedMapsThroughToTheChannel) {
  forget_hotkey_maps();
  auto& channel = hotkey_registration_channel();
  sync_hotkey_map({});  // the first map passes, even an empty one
  ASSERT_TRUE(channel.try_receive().has_value());

  sync_hotkey_map({{"1", "Ctrl+A"}, {"2", "Ctrl+B"}});
  sync_hotkey_map({{"2", "Ctrl+B"}, {"1", "Ctrl+A"}});  // same signature
  sync_hotkey_map({{"1", "Ctrl+A"}, {"2", "Ctrl+B"}});
  sync_hotkey_map({{"1", "Ctrl+A"}, {"3", "Ctrl+B"}});  // a group id changed
  const auto first = channel.try_receive();
  const auto second = channel.try_receive();
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)[1].second, "Ctrl+B");
  EXPECT_EQ((*second)[1].first, "3");
  EXPECT_FALSE(channel.try_receive().has_value()) << "maps come out in the order sent";
}

TEST(HotkeyText, ParsesKeyWordsExactlyAndPassesOverUnknownModifiers) {
  using namespace platform;
  struct Case {
    const char* text;
    bool parses;
    unsigned mods, key;
  } cases[] = {
      {"Ctrl+Shift+F5", true, kModControl | kModShift, 0x74},
      {"Cmd+Opt+ArrowUp", true, kModWin | kModAlt, 0x26},
      {"Cmd+Opt+Up", true, kModWin | kModAlt, 0x26},
      {"Win+Meta+Control+Alt+Z", true, kModWin | kModControl | kModAlt, 'Z'},
      {"Ctrl+a", false, 0, 0},
      {"ctrl+a", false, 0, 0},
      {"ctrl+A", true, 0, 'A'},
      {"A", true, 0, 'A'},
      {"7", true, 0, '7'},
      {"Ctrl++A", true, kModControl, 'A'},
      {"Ctrl+", false, 0, 0},
      {"Ctrl + A", false, 0, 0},
      {"", false, 0, 0},
      {"F12", true, 0, 0x7B},
      {"F13", false, 0, 0},
      {"Shift+Shift+Esc", true, kModShift, 0x1B},
      {"Alt+Escape", true, kModAlt, 0x1B},
      {"Enter", true, 0, 0x0D},
      {"Return", true, 0, 0x0D},
      {"PageDown", true, 0, 0x22},
      {"Backspace", true, 0, 0x08},
      {"Ctrl+/", false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_hotkey_text(c.text);
    ASSERT_EQ(parsed.has_value(), c.parses) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->modifiers, c.mods) << c.text;
    EXPECT_EQ(parsed->virtual_key, c.key) << c.text;
  }
}

TEST(HotkeyIds, CountFromOneAndWrapBeforeThePlatformLimit) {
  forget_global_hotkeys();
  EXPECT_EQ(next_hotkey_id(), 1);
  EXPECT_EQ(next_hotkey_id(), 2);
  int last = 2;
  for (int i = 0; i < 0xBFFF; ++i) {
    const int id = next_hotkey_id();
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 0xBFFF);
    if (last == 0xBFFF) {
      EXPECT_EQ(id, 1);
    }
    last = id;
  }
}

}  // namespace
}  // namespace kivo
