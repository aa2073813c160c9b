/*
 * Exercises the preset commands against a real temporary folder, where each preset is a file named
 * after it with a .json suffix. The fixture points APPDATA at that folder, so the commands and the
 * logger both work inside it. Tests go through the command interface and then look at the reply,
 * the files on disk and the log together. Besides the normal life of a preset they cover a disk
 * that fills up, a folder that does not exist yet, unreadable content and names that must be
 * refused.
 */
#include "node/presets.h"

#include <gtest/gtest.h>

#include "core/logger.h"
#include "support/test_support.h"

namespace kivo {
namespace {

class Presets : public ::testing::Test {
 protected:
  // The members below are already constructed when this runs, so APPDATA points to the temporary
  // folder before the logger opens its file.
  void SetUp() override { init_logger(); }
  Reply call(const std::string& name, const Json& args) { return test::call_command(name, args); }
  std::filesystem::path folder() const { return dir / "KORVA+" / "presets"; }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }

  // Must stay declared before the APPDATA override, which reads its path while being constructed;
  // members are built in declaration order.
  test::TempDir dir;
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
};

TEST_F(Presets, SaveLoadListRenameDelete) {
  ASSERT_TRUE(call("save_preset", Json{{"name", "Warm"}, {"data", "{\"a\":\"é\"}"}}).ok);
  EXPECT_EQ(test::read_file(folder() / "Warm.json"), "{\"a\":\"é\"}");
  EXPECT_EQ(call("load_preset", Json{{"name", "Warm"}}).value, "{\"a\":\"é\"}");
  // The length is in bytes: the text has 9 characters, but é takes two bytes in UTF-8, giving 10.
  EXPECT_NE(log().find("presets_load | name=Warm len=10"), std::string::npos);

  ASSERT_TRUE(call("rename_preset", Json{{"oldName", "Warm"}, {"newName", "Cool"}}).ok);
  EXPECT_FALSE(std::filesystem::exists(folder() / "Warm.json"));
  EXPECT_EQ(call("load_preset", Json{{"name", "Cool"}}).value, "{\"a\":\"é\"}");
  EXPECT_NE(log().find("presets_rename | old=Warm new=Cool"), std::string::npos);

  ASSERT_TRUE(call("delete_preset", Json{{"name", "Cool"}}).ok);
  EXPECT_EQ(call("list_presets", Json::object()).value, Json::array());
  EXPECT_NE(log().find("presets_delete | name=Cool"), std::string::npos);
}

// A save or rename that fails half-way (here: the disk fills) loses nothing
// and leaves nothing that blocks the next try.
TEST_F(Presets, FailedWritesKeepEveryPresetWhole) {
  // 65536 bytes, well over the 4096-byte limit set below, so writing it fails part of the way
  // through.
  const std::string big(64 << 10, 'x');
  ASSERT_TRUE(call("save_preset", Json{{"name", "Warm"}, {"data", "{old}"}}).ok);
  ASSERT_TRUE(call("save_preset", Json{{"name", "Big"}, {"data", big}}).ok);
  {
    // The limit lasts until the end of this block; both presets are saved before it, and the
    // checks and the retry come after it. Rename hits the limit too, which shows that it writes
    // the content out again under the new name instead of just moving the file.
    test::ScopedFileSizeLimit full_disk(4096);
    EXPECT_EQ(call("save_preset", Json{{"name", "Warm"}, {"data", big}}).error,
              "Failed to write preset: File too large");
    EXPECT_EQ(call("rename_preset", Json{{"oldName", "Big"}, {"newName", "Cool"}}).error,
              "Failed to rename preset: File too large");
  }
  EXPECT_EQ(call("load_preset", Json{{"name", "Warm"}}).value, "{old}");
  EXPECT_FALSE(std::filesystem::exists(folder() / "Cool.json"));
  // The same rename must now work. A partial Cool.json left by the failed attempt would make it
  // stop with "already exists".
  ASSERT_TRUE(call("rename_preset", Json{{"oldName", "Big"}, {"newName", "Cool"}}).ok);
  EXPECT_EQ(call("load_preset", Json{{"name", "Cool"}}).value, big);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()),
                          std::filesystem::directory_iterator()),
            2);  // Warm and Cool: no temporary file stays
}

TEST_F(Presets, ListsByteOrderAndOnlyLowerCaseSuffix) {
  ASSERT_TRUE(std::filesystem::create_directories(folder()));
  for (const char* f : {"b.json", "B.json", "10.json", "2.json", ".json", "x.JSON", "notes.txt",
                        "twice.json.json"})
    test::write_file(folder() / f, "");
  // Entries are chosen by name alone, so a directory with the right suffix is listed like a file.
  std::filesystem::create_directory(folder() / "dir.json");
  test::write_file(folder() / "bad\xFF.json", "");
  const auto r = call("list_presets", Json::object());
  ASSERT_TRUE(r.ok) << r.error;
  // Sorting compares bytes, not numbers or letters regardless of case: "10" comes before "2", and
  // "B" (0x42) before "b" (0x62). Just one suffix is removed, so twice.json.json becomes
  // "twice.json". The byte 0xFF is not valid UTF-8 and is shown as the replacement character,
  // U+FFFD.
  EXPECT_EQ(r.value, (Json{"", "10", "2", "B", "b", "bad\xEF\xBF\xBD", "dir", "twice.json"}));
  EXPECT_NE(log().find("presets_list | count=8"), std::string::npos);
}

TEST_F(Presets, FreshMachine) {
  EXPECT_EQ(call("load_preset", Json{{"name", "x"}}).error.rfind("Failed to read preset 'x': ", 0), 0u);
  const auto del = call("delete_preset", Json{{"name", "x"}});
  EXPECT_EQ(del.error.rfind("Failed to delete preset 'x': ", 0), 0u);
  EXPECT_EQ(del.error.back(), '\n');
  // A failed load or delete leaves the disk as it was; listing, just below, is what creates the
  // folder.
  EXPECT_FALSE(std::filesystem::exists(folder()));

  EXPECT_EQ(call("list_presets", Json::object()).value, Json::array());
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
  EXPECT_NE(log().find("presets_list | count=0"), std::string::npos);
}

TEST_F(Presets, EmptyNameAndEmptyText) {
  ASSERT_TRUE(call("save_preset", Json{{"name", ""}, {"data", ""}}).ok);
  EXPECT_TRUE(std::filesystem::exists(folder() / ".json"));
  // The braces build an array holding one blank name, not a plain string.
  EXPECT_EQ(call("list_presets", Json::object()).value, Json{""});
  EXPECT_EQ(call("load_preset", Json{{"name", ""}}).value, "");
  EXPECT_NE(log().find("presets_load | name= len=0"), std::string::npos);
}

TEST_F(Presets, ReadAndRenameFailures) {
  ASSERT_TRUE(call("save_preset", Json{{"name", "a"}, {"data", "1"}}).ok);
  ASSERT_TRUE(call("save_preset", Json{{"name", "b"}, {"data", "2"}}).ok);
  // 0xC3 starts a two-byte character, but "(" cannot continue it, so the file is not valid UTF-8
  // and loading reports a read failure instead of returning damaged text.
  test::write_file(folder() / "bad.json", "\xC3(");
  EXPECT_EQ(call("load_preset", Json{{"name", "bad"}}).error.rfind("Failed to read preset 'bad': ", 0), 0u);

  EXPECT_EQ(call("rename_preset", Json{{"oldName", "a"}, {"newName", "b"}}).error, "Preset 'b' already exists");
  // Renaming a preset to its own name counts as a clash as well, because the target file exists.
  EXPECT_EQ(call("rename_preset", Json{{"oldName", "a"}, {"newName", "a"}}).error, "Preset 'a' already exists");
  EXPECT_EQ(test::read_file(folder() / "b.json"), "2");
  const auto missing = call("rename_preset", Json{{"oldName", "nope"}, {"newName", "c"}});
  EXPECT_EQ(missing.error.rfind("Failed to rename preset: ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder() / "c.json"));
  EXPECT_EQ(log().find("presets_rename"), std::string::npos);  // failures are not logged
}

TEST_F(Presets, UnsafeNamesAreRefusedBeforeAnythingIsTouched) {
  // The name with a zero byte is built with an explicit length of 3, since a plain literal would
  // end at that byte and merely repeat "..".
  for (const std::string& name : std::vector<std::string>{"..", ".", "a/b", "..\\x", "c:x", std::string("..\0", 3), "a\nb"}) {
    SCOPED_TRACE(name);
    const std::string expect = "Invalid preset name '" + name + "'";
    EXPECT_EQ(call("save_preset", Json{{"name", name}, {"data", "x"}}).error, expect);
    EXPECT_EQ(call("load_preset", Json{{"name", name}}).error, expect);
    EXPECT_EQ(call("delete_preset", Json{{"name", name}}).error, expect);
    // No preset called "ok" exists, yet the error is about the name, so both names are checked
    // before the source file is looked up.
    EXPECT_EQ(call("rename_preset", Json{{"oldName", "ok"}, {"newName", name}}).error, expect);
    EXPECT_EQ(call("rename_preset", Json{{"oldName", name}, {"newName", "ok"}}).error, expect);
  }
  // Not even the presets folder is created, although a valid save would have made it.
  EXPECT_FALSE(std::filesystem::exists(dir / "KORVA+" / "presets"));
  EXPECT_FALSE(std::filesystem::exists(dir / "KORVA+" / "x"));
}

}  // namespace
}  // namespace kivo
