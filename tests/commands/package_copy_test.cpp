/*
 * Runs the package copy and marker file commands by name through call_command, then checks both
 * the reply and what is left on disk. The copy tests meet two kinds of failure: mismatched path
 * lists give an error reply, while a pair that fails gives a successful reply whose value holds
 * failedAt and error. The marker tests compare exact text, so member order, indentation and
 * escaping are part of what they pin down. Steps inside a test often build on files left by
 * earlier steps, so their order matters. One test goes below the commands and calls copy_contents
 * on raw file descriptors.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "commands/package_copy.h"
#include "support/test_support.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

class CopyPackageFiles : public ::testing::Test {
 protected:
  // Sends the two lists as they are, even with different lengths, so the command's own check on
  // the counts can be reached.
  Reply copy(const std::vector<fs::path>& sources, const std::vector<fs::path>& targets,
             Json overwrite = Json()) {
    Json args = {{"sourcePaths", Json::array()}, {"targetPaths", Json::array()}};
    for (const auto& s : sources) args["sourcePaths"].push_back(s.string());
    for (const auto& t : targets) args["targetPaths"].push_back(t.string());
    // A null overwrite leaves the key out of the arguments altogether, which is a different
    // request from sending false; the tests use both.
    if (!overwrite.is_null()) args["overwrite"] = overwrite;
    return call_command("copy_package_files", args);
  }
  // The pair a copy stopped at and why, as its reply names them.
  static std::pair<std::uint64_t, std::string> stopped(const Reply& r) {
    // A pair that fails still gives an ok reply. If the reply is an error, or names no failed
    // pair, the index comes back as ~0, which matches no pair the tests expect, so the comparison
    // fails and shows the error text.
    EXPECT_TRUE(r.ok) << r.error;
    if (!r.ok || !r.value.contains("failedAt")) return {~0ull, r.error};
    return {r.value["failedAt"].get<std::uint64_t>(), r.value["error"].get<std::string>()};
  }
  // Must stay declared before place, whose initializer reads dir.path(); members are built in
  // declaration order.
  TempDir dir;
  ScopedFilePlace place{dir.path()};
};

TEST_F(CopyPackageFiles, CopiesIntoNewFoldersAndCounts) {
  write_file(dir / "a.dctl", "A");
  write_file(dir / "b.cube", "B");
  Reply r = copy({dir / "a.dctl", dir / "b.cube"},
                 {dir / "out" / "deep" / "a.dctl", dir / "out" / "b.cube"});
  ASSERT_TRUE(r.ok) << r.error;
  // Comparing the dumped text also proves that a full success carries no failedAt or error member.
  EXPECT_EQ(r.value.dump(), R"({"copied":2,"skipped":0})");
  EXPECT_EQ(read_file(dir / "out" / "deep" / "a.dctl"), "A");
  EXPECT_EQ(read_file(dir / "out" / "b.cube"), "B");

  // Two empty lists have matching counts, so this is a success with nothing done, not an error.
  Reply empty = copy({}, {});
  EXPECT_EQ(empty.value.dump(), R"({"copied":0,"skipped":0})");
}

TEST_F(CopyPackageFiles, KeepsOrReplacesExistingTargets) {
  write_file(dir / "new.dctl", "new");
  write_file(dir / "old.dctl", "old");
  // The first round omits overwrite and the second sends false. Both must skip the pair, and the
  // second round relies on the first having left old.dctl alone.
  for (Json overwrite : {Json(), Json(false)}) {
    Reply kept = copy({dir / "new.dctl"}, {dir / "old.dctl"}, overwrite);
    EXPECT_EQ(kept.value.dump(), R"({"copied":0,"skipped":1})");
    EXPECT_EQ(read_file(dir / "old.dctl"), "old");
  }
  Reply replaced = copy({dir / "new.dctl"}, {dir / "old.dctl"}, true);
  EXPECT_EQ(replaced.value.dump(), R"({"copied":1,"skipped":0})");
  EXPECT_EQ(read_file(dir / "old.dctl"), "new");
}

TEST_F(CopyPackageFiles, Errors) {
  write_file(dir / "a", "A");
  write_file(dir / "c", "C");
  // Two sources against three targets. The counts are compared before any pair is handled, so even
  // the first target, which could have been copied, is absent afterwards.
  Reply counts = copy({dir / "a", dir / "c"}, {dir / "x", dir / "y", dir / "z"});
  EXPECT_EQ(counts.error, "Source and target path counts must match");
  EXPECT_FALSE(fs::exists(dir / "x"));

  // The first pair is copied, the missing second ends the command.
  Reply missing = copy({dir / "a", dir / "b", dir / "c"}, {dir / "t1", dir / "t2", dir / "t3"});
  // failedAt counts from zero: a is pair 0 and is copied, b was never written, so pair 1 stops the
  // command and pair 2 is not tried. The reply therefore has copied 1 and failedAt 1.
  EXPECT_EQ(stopped(missing), std::make_pair(std::uint64_t{1}, "Source file does not exist: " + (dir / "b").string()));
  EXPECT_EQ(missing.value["copied"], 1);
  EXPECT_TRUE(fs::exists(dir / "t1"));
  EXPECT_FALSE(fs::exists(dir / "t3"));

  // A missing source fails even where the target exists and would be skipped.
  Reply before_skip = copy({dir / "b"}, {dir / "t1"});
  EXPECT_EQ(stopped(before_skip), std::make_pair(std::uint64_t{0}, "Source file does not exist: " + (dir / "b").string()));

  fs::create_directories(dir / "folder");
  // Overwrite is on, so the existing folder is not simply skipped; the copy is tried and must fail
  // on it.
  Reply onto_folder = copy({dir / "a"}, {dir / "folder"}, true);
  const std::string prefix =
      "Failed to copy " + (dir / "a").string() + " -> " + (dir / "folder").string() + ": ";
  const auto [at, why] = stopped(onto_folder);
  EXPECT_EQ(at, 0u);
  // rfind with position 0 can match only at the start of the string, so a result of 0 means
  // "starts with". The size check that follows demands some reason after the prefix without fixing
  // its wording.
  EXPECT_EQ(why.rfind(prefix, 0), 0u) << why;
  EXPECT_GT(why.size(), prefix.size());
  EXPECT_FALSE(fs::exists(partial_copy_path(dir / "folder")));

  // "made/" names a folder: the copy fails without making it.
  Reply slash = copy({dir / "a"}, {dir.path().string() + "/made/"});
  EXPECT_EQ(stopped(slash).second.rfind("Failed to copy ", 0), 0u) << slash.value;
  EXPECT_FALSE(fs::exists(dir / "made"));
}

// A copy that fails part way leaves the target as it was and no partial file.
TEST_F(CopyPackageFiles, AFailedCopyLeavesTheTargetAsItWas) {
  // The new content differs from "old" in both length and bytes, so a target that was truncated or
  // partly written would show up.
  write_file(dir / "new.dctl", std::string(200000, 'n'));
  write_file(dir / "old.dctl", "old");
  fs::create_directories(partial_copy_path(dir / "old.dctl"));  // the partial copy cannot be made
  Reply r = copy({dir / "new.dctl"}, {dir / "old.dctl"}, true);
  EXPECT_EQ(stopped(r).second.rfind("Failed to copy ", 0), 0u) << r.value;
  EXPECT_EQ(read_file(dir / "old.dctl"), "old");

  // With the blocking folder gone, the same call succeeds, which shows that the folder alone
  // caused the failure. The last check then makes sure that a successful copy leaves no partial
  // file either.
  fs::remove(partial_copy_path(dir / "old.dctl"));
  ASSERT_TRUE(copy({dir / "new.dctl"}, {dir / "old.dctl"}, true).ok);
  EXPECT_EQ(read_file(dir / "old.dctl"), std::string(200000, 'n'));
  EXPECT_FALSE(fs::exists(partial_copy_path(dir / "old.dctl")));
}

// A full disk says so (the kernel's short write was reported as an I/O error).
TEST_F(CopyPackageFiles, AFullDiskIsNamed) {
  write_file(dir / "a", std::string(100000, 'a'));
  const int in = ::open((dir / "a").c_str(), O_RDONLY);
  // On Linux, /dev/full opens normally but fails each write with ENOSPC, so the error can be
  // produced without filling a real disk.
  const int full = ::open("/dev/full", O_WRONLY);
  // These are ASSERTs so that a failed open ends the test before copy_contents is handed a
  // descriptor of -1.
  ASSERT_GE(in, 0);
  ASSERT_GE(full, 0);
  EXPECT_EQ(copy_contents(in, full, 100000).message(), "No space left on device");
  ::close(in);
  ::close(full);
}

// Walks one folder through three states: no marker gives a null value, an object is returned
// parsed, and "[1]" is refused although it is valid JSON, because a marker has to be an object.
TEST(ReadMarkerFile, TheMarkerOrNull) {
  TempDir dir;
  EXPECT_EQ(call_command("read_marker_file", {{"folder", dir.path().string()}}).value, Json());
  write_file(dir / "kivo-installation.json", R"({"plugin_id":"p-1","version":"2"})");
  EXPECT_EQ(call_command("read_marker_file", {{"folder", dir.path().string()}}).value["plugin_id"], "p-1");
  write_file(dir / "kivo-installation.json", "[1]");
  EXPECT_EQ(call_command("read_marker_file", {{"folder", dir.path().string()}}).error,
            "Marker file is not a JSON object: " + (dir / "kivo-installation.json").string());
}

// Writes to plugins/kivotek_x below the temporary folder. The fixture does not create that path,
// so tests can see whether the command made it.
class WriteMarkerFile : public ::testing::Test {
 protected:
  // Passes data through unchanged, so tests can also send shapes the command has to refuse.
  Reply write(const Json& data) {
    return call_command("write_marker_file",
                        {{"folder", (dir / "plugins" / "kivotek_x").string()}, {"data", data}});
  }
  std::string marker() const {
    return read_file(dir / "plugins" / "kivotek_x" / "kivo-installation.json");
  }
  TempDir dir;
  ScopedFilePlace place{dir.path()};
};

TEST_F(WriteMarkerFile, WritesTheEightMembersInTableOrder) {
  // Arrives shuffled with an extra key; the folder does not exist yet.
  const Json data = {{"note", "line one\nsays \"hi\"\t\x01 a/b"},
                     {"version", "1.2.0"},
                     {"extra", "dropped"},
                     {"plugin_type", "DCTL"},
                     {"plugin_name", "胶片模拟"},
                     {"plugin_id", "p-1"},
                     {"installed_at", "2026-01-02T03:04:05.678Z"},
                     {"manager_version", "0.1.0"},
                     {"install_strategy", "copy-files"}};
  Reply r = write(data);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, (dir / "plugins" / "kivotek_x" / "kivo-installation.json").string());
  EXPECT_EQ(marker(),
            "{\n"
            "  \"plugin_id\": \"p-1\",\n"
            "  \"plugin_name\": \"胶片模拟\",\n"
            "  \"plugin_type\": \"DCTL\",\n"
            "  \"version\": \"1.2.0\",\n"
            "  \"installed_at\": \"2026-01-02T03:04:05.678Z\",\n"
            "  \"manager_version\": \"0.1.0\",\n"
            "  \"install_strategy\": \"copy-files\",\n"
            "  \"note\": \"line one\\nsays \\\"hi\\\"\\t\\u0001 a/b\"\n"
            "}");
}

TEST_F(WriteMarkerFile, AcceptsAListOfEightTexts) {
  // A list is matched by position: the seventh text becomes install_strategy and the eighth
  // becomes note, which may be empty.
  Reply r = write(Json::array({"id", "name", "LUT", "2", "t", "0.1.0", "mock-marker", ""}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(marker().find("  \"install_strategy\": \"mock-marker\",\n  \"note\": \"\"\n}"),
            std::string::npos);
}

TEST_F(WriteMarkerFile, RefusesOtherShapesBeforeWriting) {
  Json complete = {{"plugin_id", "a"},       {"plugin_name", "b"},      {"plugin_type", "c"},
                   {"version", "d"},         {"installed_at", "e"},     {"manager_version", "f"},
                   {"install_strategy", "g"}, {"note", "h"}};
  // Each broken object is a copy of the complete one with a single defect, so the reason in the
  // reply can only come from that defect.
  Json no_version = complete;
  no_version.erase("version");
  Json numeric = complete;
  numeric["note"] = 5;
  struct Case {
    Json data;
    std::string reason;
  };
  // Lists of 7 and 9 sit on either side of the required 8, so both too few and too many are
  // covered.
  const std::vector<Case> cases = {
      {no_version, "missing field `version`"},
      {numeric, "invalid type: integer `5`, expected a string"},
      {Json::array({"1", "2", "3", "4", "5", "6", "7"}),
       "invalid length 7, expected struct MarkerFileData with 8 elements"},
      {Json::array({"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
       "invalid length 9, expected struct MarkerFileData with 8 elements"},
      {"text", "invalid type: string \"text\", expected struct MarkerFileData"},
      {nullptr, "invalid type: null, expected struct MarkerFileData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.dump());
    Reply r = write(c.data);
    EXPECT_EQ(r.error, "invalid args `data` for command `write_marker_file`: " + c.reason);
  }
  // Checked after all the refusals: not even the parent folder exists, so data is validated before
  // any folder is created.
  EXPECT_FALSE(fs::exists(dir / "plugins"));
}

TEST_F(WriteMarkerFile, ReportsFolderAndWriteFailures) {
  // A plain file named plugins makes it impossible to create plugins/kivotek_x, so the command
  // fails at the folder step.
  write_file(dir / "plugins", "a file where the folder should be");
  Reply folder = write(Json::array({"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(folder.error.rfind("Failed to create folder: ", 0), 0u) << folder.error;

  fs::remove(dir / "plugins");
  // Now the folder exists, but a directory occupies the marker's own path, so the folder step
  // passes and only the write can fail.
  fs::create_directories(dir / "plugins" / "kivotek_x" / "kivo-installation.json");
  Reply file = write(Json::array({"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(file.error.rfind("Failed to write marker file: ", 0), 0u) << file.error;
}

// An empty folder names no folder to create; the marker then lands in the
// working folder, as a relative folder would (here one of our places).
TEST_F(WriteMarkerFile, AnEmptyFolderIsTheWorkingFolder) {
  // The working folder belongs to the whole process, so it is put back right after the calls.
  // Nothing between the two changes may return early, which is why no ASSERT stands there.
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_FALSE(call_command("create_folder", {{"path", ""}}).ok);
  Reply r = call_command("write_marker_file",
                         {{"folder", ""}, {"data", Json::array({"1", "2", "3", "4", "5", "6", "7", "8"})}});
  fs::current_path(old);
  // The reply is the bare file name, since joining an empty folder with a name adds no slash.
  EXPECT_EQ(r.value, "kivo-installation.json") << r.error;
  EXPECT_TRUE(fs::exists(dir / "kivo-installation.json"));
}

}  // namespace
}  // namespace kivo::test
