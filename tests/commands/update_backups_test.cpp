/*
 * Takes update backups through create, restore and remove, checking replies, error texts and the
 * files on disk. A backup is a folder holding a numbered copy of each file that was present, plus
 * backup.json, which ties each original path to its copy or to null if the file was missing. The
 * id from create is the link between the calls: restore finds the record by it, deletes what the
 * update added and puts the copies back, and remove drops the folder. Some tests write backup.json
 * by hand, because restore must also cope with records that create would not produce.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

class UpdateBackups : public ::testing::Test {
 protected:
  fs::path backups() const { return dir.path() / "data" / "KIVO Manager" / "update-backups"; }
  // An empty name gives the plugin folder itself, written with a final "/", which then shows up in
  // the expected error texts too.
  fs::path plugin(const std::string& name) const { return dir.path() / "LUT" / "kivotek_p" / name; }

  Reply create(const std::vector<fs::path>& paths) {
    Json list = Json::array();
    for (const auto& p : paths) list.push_back(p.string());
    return call_command("create_update_backup", {{"sourcePaths", list}}, &app);
  }
  Reply restore(const std::string& id, const std::vector<fs::path>& paths) {
    Json list = Json::array();
    for (const auto& p : paths) list.push_back(p.string());
    return call_command("restore_update_backup", {{"backupId", id}, {"newPaths", list}}, &app);
  }
  Reply remove(const std::string& id) {
    return call_command("remove_update_backup", {{"backupId", id}}, &app);
  }
  // Creates a backup that must succeed; returns its id.
  std::string backup(const std::vector<fs::path>& paths) {
    Reply r = create(paths);
    EXPECT_TRUE(r.ok) << r.error;
    // A failed create gives an empty id, which the later commands refuse, so the test reports
    // errors and does not stumble over a missing key.
    return r.ok ? r.value["backupId"].get<std::string>() : "";
  }
  std::size_t backup_count() const {
    // The folder need not exist before a first backup, and iterating over a missing folder would
    // throw.
    if (!fs::exists(backups())) return 0;
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(backups()), fs::directory_iterator()));
  }

  // Must come first: place and app take their paths from it. The app's data folder lies inside it,
  // next to the LUT folder that plays the install root.
  TempDir dir;
  ScopedFilePlace place{dir.path()};
  FakeApp app{dir.path() / "data"};
};

TEST_F(UpdateBackups, CreateCopiesPresentFilesAndRecordsMissingOnes) {
  fs::create_directories(plugin(""));
  write_file(plugin("b.dctl"), "B");
  write_file(plugin("c.dctl"), "C");
  // a is missing, b is listed twice.
  Reply r = create({plugin("a.dctl"), plugin("b.dctl"), plugin("b.dctl"), plugin("c.dctl")});
  ASSERT_TRUE(r.ok) << r.error;
  const std::string id = r.value["backupId"];
  // Four paths become three entries, as the second b is dropped: b and c are backed up, a is
  // missing.
  EXPECT_EQ(r.value.dump(), R"({"backupId":")" + id + R"(","backedUp":2,"missing":1})");
  // Searching backwards from position 0 can only match at the start, so this checks that the id
  // begins with the process id and a dash.
  EXPECT_EQ(id.rfind(std::to_string(::getpid()) + "-", 0), 0u);

  const fs::path folder = backups() / id;
  // A copy is named after the position of its entry. The missing a takes number 0 without a file,
  // b is 1, and c is 2 because the duplicate used no number.
  EXPECT_FALSE(fs::exists(folder / "0.bak"));
  EXPECT_EQ(read_file(folder / "1.bak"), "B");
  EXPECT_EQ(read_file(folder / "2.bak"), "C");
  // Dumped as JSON, so a character in the temp path that needs escaping is escaped here as well.
  auto quoted = [](const fs::path& p) { return Json(p.string()).dump(); };
  EXPECT_EQ(read_file(folder / "backup.json"),
            "{\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"originalPath\": " + quoted(plugin("a.dctl")) + ",\n"
            "      \"backupName\": null\n"
            "    },\n"
            "    {\n"
            "      \"originalPath\": " + quoted(plugin("b.dctl")) + ",\n"
            "      \"backupName\": \"1.bak\"\n"
            "    },\n"
            "    {\n"
            "      \"originalPath\": " + quoted(plugin("c.dctl")) + ",\n"
            "      \"backupName\": \"2.bak\"\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST_F(UpdateBackups, CreateIsAllOrNothing) {
  fs::create_directories(plugin(""));
  write_file(plugin("a.dctl"), "A");
  struct Case {
    std::vector<fs::path> paths;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, "Cannot update safely: no managed files are recorded"},
      // Taken against the working folder, which is none of our places.
      {{plugin("a.dctl"), "relative/b.dctl"},
       "Refusing to back up relative/b.dctl: it lies outside the install roots and the manager's folders"},
      {{plugin("a.dctl"), plugin("")}, "Managed update path is not a file: " + plugin("").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(create(c.paths).error, c.error);
    // In the last two cases a good path comes before the bad one, so a copy made before all paths
    // were checked would show up here as a leftover folder.
    EXPECT_EQ(backup_count(), 0u);
  }
}

TEST_F(UpdateBackups, RollbackRemovesAddedFilesAndPutsBackTheOldOnes) {
  fs::create_directories(plugin(""));
  write_file(plugin("a.dctl"), "old A");
  write_file(plugin("kivo-installation.json"), "old marker");
  // The file added.dctl does not exist yet and is recorded with null. That entry is what later
  // tells the restore to delete it.
  const std::string id =
      backup({plugin("a.dctl"), plugin("added.dctl"), plugin("kivo-installation.json")});

  // The update rewrote a, added a recorded path and an unrecorded one.
  write_file(plugin("a.dctl"), "new A");
  write_file(plugin("added.dctl"), "new file at a recorded path");
  write_file(plugin("extra.cube"), "new file");
  // One path is given twice and one was never written. Both must pass, since deleting what is
  // already gone is no error.
  const std::vector<fs::path> written = {plugin("a.dctl"), plugin("added.dctl"),
                                         plugin("extra.cube"), plugin("extra.cube"),
                                         plugin("never-written.cube")};
  for (int round = 0; round < 2; ++round) {  // the backup stays, so a second rollback agrees
    Reply r = restore(id, written);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.value.is_null());
    EXPECT_EQ(read_file(plugin("a.dctl")), "old A");
    EXPECT_EQ(read_file(plugin("kivo-installation.json")), "old marker");
    EXPECT_FALSE(fs::exists(plugin("added.dctl")));
    EXPECT_FALSE(fs::exists(plugin("extra.cube")));
  }
  EXPECT_TRUE(fs::exists(backups() / id / "backup.json"));

  // The plugin folder is gone: the restore rebuilds it.
  fs::remove_all(plugin(""));
  // No new paths are needed for this: the originals and their copies are taken from backup.json.
  ASSERT_TRUE(restore(id, {}).ok);
  EXPECT_EQ(read_file(plugin("a.dctl")), "old A");

  EXPECT_TRUE(remove(id).ok);
  EXPECT_FALSE(fs::exists(backups() / id));
  EXPECT_TRUE(remove(id).ok);  // already gone
}

TEST_F(UpdateBackups, RollbackErrors) {
  fs::create_directories(plugin(""));
  write_file(plugin("a.dctl"), "A");
  const std::string id = backup({plugin("a.dctl"), plugin("was-missing.dctl")});
  // The changed text shows in each check below whether the restore got as far as putting a.dctl
  // back.
  write_file(plugin("a.dctl"), "changed");

  // A first-pass failure restores nothing.
  Reply relative = restore(id, {"relative.dctl"});
  EXPECT_EQ(relative.error,
            "Refusing to delete relative.dctl: it lies outside the install roots and the manager's folders");
  EXPECT_EQ(read_file(plugin("a.dctl")), "changed");

  fs::create_directories(dir / "a-folder");
  Reply folder = restore(id, {dir / "a-folder"});
  EXPECT_EQ(folder.error, "Updated path is not a file: " + (dir / "a-folder").string());

  // A folder now stands where the record says there was no file. Recorded entries are worked
  // through in order, so a.dctl, the first, is already back when the second fails, and it is not
  // undone.
  fs::create_directories(plugin("was-missing.dctl"));
  Reply recorded_folder = restore(id, {});
  EXPECT_EQ(recorded_folder.error, "Cannot remove restored path because it is not a file: " +
                                       plugin("was-missing.dctl").string());
  EXPECT_EQ(read_file(plugin("a.dctl")), "A");  // entries before it were restored

  // This id has a valid form, so it passes the id check and fails only when its record is read.
  Reply absent = restore("12-34", {});
  EXPECT_EQ(absent.error.rfind("Failed to read update backup manifest: ", 0), 0u) << absent.error;
}

// Kinds are read through links, as the attribute test does: a link to a file
// counts as that file, a link to a folder as a folder, a broken link as
// missing.
TEST_F(UpdateBackups, LinksCountAsWhatTheyPointAt) {
  // Creates the plugin folder on the way, which the file and the links below need.
  fs::create_directories(plugin("folder"));
  write_file(plugin("real.dctl"), "R");
  fs::create_symlink(plugin("real.dctl"), plugin("file-link.dctl"));
  fs::create_symlink(plugin("folder"), plugin("folder-link"));
  fs::create_symlink(plugin("gone.dctl"), plugin("broken-link.dctl"));
  struct Case {
    fs::path path;
    std::string create_error;   // empty: backed up
    std::string restore_error;  // as a new path of a rollback; empty: removed or absent
    int backed_up;
  } cases[] = {
      {plugin("file-link.dctl"), "", "", 1},
      {plugin("folder-link"), "Managed update path is not a file: " + plugin("folder-link").string(),
       "Updated path is not a file: " + plugin("folder-link").string(), 0},
      {plugin("broken-link.dctl"), "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = create({c.path});
    EXPECT_EQ(r.error, c.create_error);
    if (r.ok) {
      EXPECT_EQ(r.value["backedUp"], c.backed_up);
      // One path was given, so what is not backed up is missing: 1 - 1 = 0 for the link to a file,
      // 1 - 0 = 1 for the broken link.
      EXPECT_EQ(r.value["missing"], 1 - c.backed_up);
    }
    if (c.backed_up) {
      // The copy holds the text of real.dctl, so the link was followed when the backup was made.
      EXPECT_EQ(read_file(backups() / r.value["backupId"].get<std::string>() / "0.bak"), "R");
    }
  }
  // The one recorded path is unrelated and was missing, so an error below can only come from the
  // new path under test.
  const std::string id = backup({plugin("other.dctl")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(restore(id, {c.path}).error, c.restore_error);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(plugin("file-link.dctl"))));  // the link, not its file
  EXPECT_EQ(read_file(plugin("real.dctl")), "R");
  EXPECT_TRUE(fs::is_directory(plugin("folder")));
}

TEST_F(UpdateBackups, RefusesIdsThatCouldLeaveTheBackupFolder) {
  // Even "a.b" and "a b" are refused, though they lead nowhere else: ids are held to a narrow set
  // of characters. "12-34" and "hand-1" in the other tests pass.
  for (std::string id : {"", "..", "a..b", "a/b", "a\\b", "a b", "a.b", "é"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(restore(id, {}).error, "Invalid update backup id");
    EXPECT_EQ(remove(id).error, "Invalid update backup id");
  }
}

TEST_F(UpdateBackups, ReadsHandWrittenRecords) {
  fs::create_directories(plugin(""));
  write_file(plugin("listed.dctl"), "to remove");
  fs::create_directories(backups() / "hand-1");
  // No backupName, an unknown key, and an entry given as a list.
  write_file(backups() / "hand-1" / "backup.json",
             Json({{"entries",
                    {{{"originalPath", plugin("listed.dctl").string()}, {"note", 1}},
                     Json::array({plugin("other.dctl").string(), nullptr})}}})
                 .dump());
  // The entry without a backupName is read like one with null, so listed.dctl is deleted. In the
  // list form the values go by position, first the path, then the copy's name.
  Reply r = restore("hand-1", {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(fs::exists(plugin("listed.dctl")));

  // Two of these texts repeat a key. A plain parse into a JSON object would keep one value without
  // a word, so the reader has to notice repeats itself. The last text is cut off.
  const std::vector<std::string> invalid = {
      R"({})",
      R"({"entries": [{"backupName": "0.bak"}]})",
      R"({"entries": [{"originalPath": 5}]})",
      R"({"entries": [{"originalPath": "/a", "originalPath": "/b"}]})",
      R"({"entries": [], "entries": []})",
      R"({"entries": [)",
  };
  for (const auto& text : invalid) {
    SCOPED_TRACE(text);
    write_file(backups() / "hand-1" / "backup.json", text);
    Reply bad = restore("hand-1", {});
    // Only the start is compared, as the rest depends on what is wrong with the text.
    EXPECT_EQ(bad.error.rfind("Invalid update backup manifest: ", 0), 0u) << bad.error;
  }

  // A copy is only ever read from the backup's own folder.
  write_file(dir / "secret", "not for the plugin folder");
  // The first name really reaches the secret: four steps up from hand-1 pass update-backups, KIVO
  // Manager and data and end in dir. The failure is therefore due to the name, not to a missing
  // file.
  const std::vector<std::string> names = {"../../../../secret", (dir / "secret").string(),
                                           "sub/0.bak", "..", ".", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    write_file(backups() / "hand-1" / "backup.json",
               Json({{"entries", {{{"originalPath", plugin("stolen").string()},
                                   {"backupName", name}}}}}).dump());
    EXPECT_EQ(restore("hand-1", {}).error,
              "Invalid update backup manifest: invalid value: string " + Json(name).dump() +
                  ", expected a file name inside the backup folder");
    EXPECT_FALSE(fs::exists(plugin("stolen")));
  }

  // A recorded path written with a final "/" names a folder: the restore
  // fails without making it.
  write_file(backups() / "hand-1" / "0.bak", "copy");
  write_file(backups() / "hand-1" / "backup.json",
             Json({{"entries", {{{"originalPath", plugin("made").string() + "/"},
                                 {"backupName", "0.bak"}}}}}).dump());
  // The reply repeats the path with its final "/", exactly as recorded.
  EXPECT_EQ(restore("hand-1", {}).error.rfind("Failed to restore " + plugin("made").string() + "/: ", 0), 0u);
  EXPECT_FALSE(fs::exists(plugin("made")));

  // Read as text first: bytes that are not UTF-8 fail the read.
  write_file(backups() / "hand-1" / "backup.json",
             "{\"entries\": [{\"originalPath\": \"/\xff\"}]}");
  // The byte 0xff never occurs in UTF-8. The error is the one for reading, not the "Invalid" one
  // for bad JSON, so the encoding is checked before the text is parsed.
  Reply latin = restore("hand-1", {});
  EXPECT_EQ(latin.error.rfind("Failed to read update backup manifest: ", 0), 0u) << latin.error;
}

}  // namespace
}  // namespace kivo::test
