/*
 * Builds keyboard preset files byte by byte and checks how they are parsed, located and then used
 * to tell which functions a hotkey already triggers. Small builders assemble name runs and key
 * records, turn them into hex digits and wrap them in the XML section, so an expected map can be
 * traced back to known bytes. The KeyboardPreset tests call the parser and the path function
 * directly. The ShortcutTable tests go through the loader, whose result stays in place between
 * calls, so their fixture redirects the environment and resets that result before each test.
 */
#include "node/resolve_shortcuts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "node/conflict_check.h"
#include "core/logger.h"
#include "support/test_support.h"

namespace kivo {
namespace {
using namespace std::string_literals;

// Builders of the decoded preset bytes.
std::string name_run(const std::string& name) {
  std::string out;
  // The braces matter: they make a two-character string of c and a zero byte, while parentheses
  // would ask for c copies of the zero. "Redo" thus becomes 52 00 65 00 64 00 6F 00, which is
  // UTF-16LE for ASCII text.
  for (char c : name) out += std::string{c, '\0'};
  return out;
}
// Lowest byte first, whatever the host's byte order: 0x400 gives 00 04 00 00.
std::string u32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}
// Twelve bytes: the constant 1, the modifier flags, the key code. The expected maps below show
// 0x400 read as Cmd, 0x200 as Shift, 0x800 as Opt and 0x1000 as Ctrl.
std::string record(std::uint32_t flags, std::uint32_t key) { return u32(1) + u32(flags) + u32(key); }
std::string hex(const std::string& bytes) {
  std::string out;
  char buf[3];
  // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended; a negative
  // value would print as eight digits and be cut to "FF" by the three-byte buffer.
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}
// Puts the section text in unchanged, so callers can also pass malformed digits or whitespace.
std::string preset(const std::string& section) {
  return "<?xml version=\"1.0\"?>\n<KeyboardPreset>\n<PresetListBA>" + section +
         "</PresetListBA>\n</KeyboardPreset>\n";
}

TEST(KeyboardPreset, FindsNamesAndRecordsAnywhereInTheDecodedBytes) {
  // The first record starts at byte 15 (1 stray byte, 12 of "--Redo", 2 zeros), so the parser has
  // to search at every offset. A record belongs to the last accepted name before it: "Abc" is too
  // short to count, so the M after it goes to "....", giving M its second name. Key 13 leaves no
  // entry in the expected map.
  const std::string bytes = std::string("\x07") + name_run("--Redo") + "\x00\x00"s + record(0x400 | 0x200, 90) +
                            record(0, 77) + "\x05" + record(0x1000 | 0x800, 112) +
                            name_run("....") + record(0, 91) + record(0, 127) + record(0, 123) +
                            name_run("Abc") + record(0, 77) + record(0, 13) + "\x00"s;
  const auto map = parse_keyboard_preset(preset(hex(bytes)));
  ASSERT_TRUE(map);
  const ShortcutMap expect = {
      {"Cmd+Shift+Z", {"Redo"}},        // leading non-alphanumerics dropped
      {"M", {"Redo", "...."}},          // a three-letter run is no name; names repeat
      {"Opt+Ctrl+F1", {"Redo"}},        // unaligned record
      {"VK(5b)", {"...."}},             // a run without letters keeps its whole text
      {"VK(7f)", {"...."}},
      {"F12", {"...."}},
  };
  EXPECT_EQ(*map, expect);
}

TEST(KeyboardPreset, SectionAndHexRules) {
  // Eight bytes of name and eight of filler make 16 bytes, or 32 digits. That is the shortest
  // content accepted below; cutting it to 30 digits gives the rejected 15 bytes.
  const std::string sixteen = hex(name_run("Save") + std::string(8, 'x'));
  const std::string with_record = hex(name_run("Undo") + record(0x400, 'Z'));
  // An absent count means that the parser must return nothing, which differs from 0, a readable
  // section that holds no record. The tag cases show that only a plain opening tag followed by its
  // closing tag is recognised.
  struct Case {
    std::string text;
    std::optional<size_t> combos;  // nothing: unreadable
  } cases[] = {
      {preset(""), std::nullopt},
      {preset(" \n\t "), std::nullopt},
      {preset(sixteen + "A"), std::nullopt},                 // odd digit count
      {preset(sixteen.substr(0, 30) + "g0"), std::nullopt},  // stray character
      {preset(sixteen.substr(0, 30) + "&0"), std::nullopt},
      {preset(sixteen.substr(0, 30)), std::nullopt},         // 15 bytes
      {preset(sixteen), 0},                                  // 16 bytes, no record
      {"</PresetListBA><PresetListBA>" + with_record, std::nullopt},
      {"<PresetListBA/>" + with_record, std::nullopt},
      {"<PresetListBA a=\"1\">" + with_record + "</PresetListBA>", std::nullopt},
      {"no section at all", std::nullopt},
      {preset(with_record), 1},
  };
  for (const auto& c : cases) {
    const auto map = parse_keyboard_preset(c.text);
    // Compared first, and fatally, so that the count below is only read when both sides have a
    // value.
    ASSERT_EQ(map.has_value(), c.combos.has_value()) << c.text;
    if (map) {
      EXPECT_EQ(map->size(), *c.combos) << c.text;
    }
  }
  // Broken over indented lines (with a no-break space), digits of both cases.
  std::string spread;
  // Cuts the 40 digits into seven pieces, six of 6 digits and a last one of 4, so byte pairs stay
  // whole within a line. The line endings alternate: a tab after the pieces at 0, 12, 24 and 36, a
  // no-break space after the others.
  for (size_t i = 0; i < with_record.size(); i += 6) {
    spread += "\n    " + with_record.substr(i, 6) + (i % 12 ? "\xC2\xA0" : "\t");
  }
  for (char& c : spread) {
    // Lowers only the letters at odd offsets, which leaves upper and lower case mixed. The two
    // bytes of the no-break space lie outside A to F and stay intact.
    if (c >= 'A' && c <= 'F' && (&c - spread.data()) % 2) c = static_cast<char>(c - 'A' + 'a');
  }
  const auto map = parse_keyboard_preset(preset(spread));
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (ShortcutMap{{"Cmd+Z", {"Undo"}}}));
}

TEST(KeyboardPreset, RecordsBeforeTheFirstNameAreDropped) {
  // The key A comes before any name and so has nothing to be filed under; only B reaches the map.
  const std::string bytes = record(0, 'A') + name_run("Later") + record(0, 'B');
  const auto map = parse_keyboard_preset(preset(hex(bytes)));
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (ShortcutMap{{"B", {"Later"}}}));
}

TEST(KeyboardPreset, WindowsLocationFollowsAppdataThenProfile) {
  // Stands in for the process environment. The returned function owns its copy of the map, so it
  // stays valid after the temporary argument is gone.
  auto env = [](std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
      const auto it = vars.find(name);
      return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  };
  const std::string tail = "\\Blackmagic Design\\DaVinci Resolve\\Preferences\\keyboard.preset.xml";
  EXPECT_EQ(windows_keyboard_preset_path(env({{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"},
                                              {"USERPROFILE", "C:\\Users\\u"}})),
            "C:\\Users\\u\\AppData\\Roaming" + tail);
  EXPECT_EQ(windows_keyboard_preset_path(env({{"USERPROFILE", "C:\\Users\\u"}})),
            "C:\\Users\\u" + tail);
  // A variable that is set but empty still wins over the fallbacks, so the result is the bare
  // tail.
  EXPECT_EQ(windows_keyboard_preset_path(env({{"APPDATA", ""}})), tail);
  // With neither variable the root itself ends in a backslash and the tail starts with one, so the
  // expected path holds two in a row.
  EXPECT_EQ(windows_keyboard_preset_path(env({})), "C:\\" + tail);
}

class ShortcutTable : public ::testing::Test {
 protected:
  // Runs after the fixture's members are built, so the logger starts with APPDATA already pointing
  // into the temporary folder. Forgetting the shortcuts keeps a preset loaded by one test from
  // answering in the next.
  void SetUp() override {
    init_logger();
    forget_resolve_shortcuts();
  }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }

  // Must stay the first member: the variables below take their values from its path, and being
  // destroyed last it outlives them.
  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
  // Unset, so that a preset named in the developer's own environment cannot leak into the tests.
  test::ScopedEnv preset_file{"KIVO_RESOLVE_KEYBOARD_PRESET", std::nullopt};
  test::ScopedEnv data_home{"XDG_DATA_HOME", (dir / "data").string()};
};

// Every built-in row, word for word: the page shows these names to the user.
TEST_F(ShortcutTable, EveryBuiltInRowAnswersWithItsExactName) {
  const std::pair<const char*, const char*> rows[] = {
      {"Cmd+1", "Load Memory A"},
      {"Cmd+2", "Load Memory B"},
      {"Cmd+3", "Load Memory C"},
      {"Cmd+4", "Load Memory D"},
      {"Cmd+5", "Load Memory E"},
      {"Cmd+6", "Load Memory F"},
      {"Cmd+7", "Load Memory G"},
      {"Cmd+8", "Load Memory H"},
      {"Opt+1", "Save Memory A"},
      {"Opt+2", "Save Memory B"},
      {"Opt+3", "Save Memory C"},
      {"Opt+4", "Save Memory D"},
      {"Opt+5", "Save Memory E"},
      {"Opt+6", "Save Memory F"},
      {"Opt+7", "Save Memory G"},
      {"Opt+8", "Save Memory H"},
      {"Cmd+D", "Disable/Enable Current Node"},
      {"Opt+D", "Disable/Enable All Nodes"},
      {"Shift+D", "Bypass All Grades"},
      {"Opt+P", "Add Parallel Node"},
      {"Opt+S", "Add Serial Node"},
      {"Cmd+S", "Save Project"},
      {"Cmd+Z", "Undo"},
      {"Cmd+Shift+Z", "Redo"},
      {"Cmd+C", "Copy"},
      {"Cmd+V", "Paste"},
      {"Opt+V", "Paste Attributes"},
      {"Cmd+A", "Select All"},
      {"Cmd+Shift+A", "Deselect All"},
      {"Cmd+T", "Add Transition"},
      {"Cmd+B", "Razor"},
      {"Cmd+Shift+S", "Save As"},
      {"Cmd+Y", "Add Version"},
      {"Cmd+F", "Cinema Viewer"},
      {"Cmd+R", "Retime Controls"},
      {"Cmd+Shift+W", "Video Scopes"},
      {"Cmd+Opt+W", "Split Screen"},
      {"Cmd+/", "Loop/Unloop"},
      {"Cmd+Opt+G", "Grab Still Frame"},
      {"Cmd+Opt+K", "Keyboard Customization"},
      {"Cmd+Home", "Reset Grades"},
      {"Cmd+I", "Import Media"},
      {"Cmd+E", "Export Project"},
      {"Cmd+N", "New Timeline"},
      {"Cmd+Shift+N", "New Bin"},
      {"Cmd+Q", "Quit Resolve"},
      {"Cmd+M", "Add Marker"},
      {"Opt+M", "Delete Marker"},
      {"Shift+M", "Modify Marker"},
      {"Shift+6", "Color Workspace"},
      {"Shift+2", "Media Workspace"},
      {"Shift+4", "Edit Workspace"},
      {"F9", "Insert Edit"},
      {"F10", "Overwrite Edit"},
      {"F11", "Replace Edit"},
      {"F12", "Place On Top Edit"},
      {"D", "Enable/Disable Clip"},
      {"M", "Add Marker"},
      {"Cmd+Shift+3", "macOS: Save screenshot to desktop"},
      {"Cmd+Shift+4", "macOS: Save screenshot as selection"},
      {"Cmd+Shift+5", "macOS: Screenshot / screen recording toolbar"},
      {"Cmd+Shift+6", "macOS: Touch Bar screenshot"},
      {"Cmd+Space", "macOS: Spotlight search"},
      {"Cmd+Tab", "macOS: Switch app"},
      {"Cmd+Opt+Esc", "macOS: Force Quit"},
      {"Opt+Shift+VolumeUp", "macOS: Fine volume up"},
      {"Opt+Shift+VolumeDown", "macOS: Fine volume down"},
      {"Opt+Shift+BrightnessUp", "macOS: Fine brightness up"},
      {"Opt+Shift+BrightnessDown", "macOS: Fine brightness down"},
  };
  // Asks without loading a preset first; the built-in rows answer even then.
  for (const auto& [combo, name] : rows) {
    SCOPED_TRACE(combo);
    const ConflictResult r = check_conflict(combo);
    // "M" and "Cmd+M" are two rows that both read "Add Marker"; no combo repeats.
    EXPECT_EQ(r.resolve_functions, std::vector<std::string>{name});
    EXPECT_TRUE(r.conflict);
  }
}

TEST_F(ShortcutTable, WithoutPresetTheBuiltInTablesAnswer) {
  load_resolve_shortcuts();
  // The data folder is never created, so the lookup below XDG_DATA_HOME has to fail and the log
  // must name the path that was tried.
  const std::string path = (dir / "data/DaVinciResolve/Preferences/keyboard.preset.xml").string();
  EXPECT_NE(log().find("hotkey | M8-C2: no keyboard.preset.xml at " + path +
                       " \u2014 falling back to static table"),
            std::string::npos);

  // Ctrl and Win are looked up as Cmd, and Alt as Opt: "Ctrl+Alt+Esc" finds the row "Cmd+Opt+Esc".
  // Nothing else is normalised, so another modifier order ("Shift+Ctrl+Z"), lower case or the
  // spelling "Escape" finds no row.
  struct Case {
    std::string hotkey;
    std::vector<std::string> functions;
  } cases[] = {
      {"Ctrl+Shift+Z", {"Redo"}},
      {"Alt+1", {"Save Memory A"}},
      {"Win+Tab", {"macOS: Switch app"}},
      {"Ctrl+Alt+Esc", {"macOS: Force Quit"}},
      {"Ctrl+Alt+Escape", {}},
      {"M", {"Add Marker"}},
      {"Cmd+M", {"Add Marker"}},
      {"Shift+Ctrl+Z", {}},
      {"Ctrl+Cmd+K", {}},
      {"ctrl+z", {}},
      {"", {}},
      {"Ctrl+/", {"Loop/Unloop"}},
  };
  for (const auto& c : cases) {
    const ConflictResult r = check_conflict(c.hotkey);
    // The answer repeats the hotkey as the caller spelled it, not in its Cmd/Opt form.
    EXPECT_EQ(r.hotkey, c.hotkey);
    EXPECT_EQ(r.resolve_functions, c.functions) << c.hotkey;
    EXPECT_EQ(r.conflict, !c.functions.empty()) << c.hotkey;
  }
  EXPECT_NE(log().find("check_conflict | hotkey=Ctrl+Shift+Z conflict=true functions=[\"Redo\"]"),
            std::string::npos);
  EXPECT_NE(log().find("check_conflict | hotkey= conflict=false functions=[]"), std::string::npos);

  // The same query through the command layer. The comparison is on the dumped text, so the order
  // of the keys is checked too; a hotkey that is not a string makes the command fail.
  const Reply reply = test::call_command("check_conflict", Json{{"hotkey", "Ctrl+Alt+Esc"}});
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value.dump(),
            R"({"hotkey":"Ctrl+Alt+Esc","conflict":true,"resolve_functions":["macOS: Force Quit"],"is_windows":true})");
  EXPECT_FALSE(test::call_command("check_conflict", Json{{"hotkey", 5}}).ok);
}

TEST_F(ShortcutTable, ALoadedPresetIsTheOnlySource) {
  // Three records but two distinct combos, which is the number the log reports. The repeated
  // Cmd+Shift+Z keeps both entries, and the quotes and backslashes in the name check the escaping
  // in the log line.
  const std::string bytes = name_run("My \"Redo\" \\ two") + record(0x400 | 0x200, 'Z') +
                            record(0x400 | 0x200, 'Z') + record(0x1000, 'K');
  test::write_file(dir / "keyboard.preset.xml", preset(hex(bytes)));
  test::ScopedEnv file("KIVO_RESOLVE_KEYBOARD_PRESET", (dir / "keyboard.preset.xml").string());
  load_resolve_shortcuts();
  EXPECT_NE(log().find("hotkey | M8-C2: loaded 2 dynamic shortcuts from " +
                       (dir / "keyboard.preset.xml").string()),
            std::string::npos);

  const ConflictResult twice = check_conflict("Ctrl+Shift+Z");
  EXPECT_TRUE(twice.conflict);
  EXPECT_EQ(twice.resolve_functions,
            (std::vector<std::string>{"My \"Redo\" \\ two", "My \"Redo\" \\ two"}));
  EXPECT_NE(log().find(R"(functions=["My \"Redo\" \\ two", "My \"Redo\" \\ two"])"),
            std::string::npos);
  EXPECT_FALSE(check_conflict("Cmd+S").conflict) << "built-in rows are not consulted";
  // The preset holds a real Ctrl+K (flag 0x1000), but the query is looked up as Cmd+K and so
  // misses it.
  EXPECT_FALSE(check_conflict("Ctrl+K").conflict) << "a query's Ctrl has become Cmd";
}

TEST_F(ShortcutTable, AFileThatIsNotUtf8FallsBack) {
  // The section itself is well formed; the single bad byte after it is enough to reject the whole
  // file.
  test::write_file(dir / "bad.xml", preset(hex(name_run("Undo") + record(0, 'Z'))) + "\xFF");
  test::ScopedEnv file("KIVO_RESOLVE_KEYBOARD_PRESET", (dir / "bad.xml").string());
  load_resolve_shortcuts();
  EXPECT_NE(log().find("falling back to static table"), std::string::npos);
  EXPECT_EQ(check_conflict("Cmd+S").resolve_functions, std::vector<std::string>{"Save Project"});
}

}  // namespace
}  // namespace kivo
