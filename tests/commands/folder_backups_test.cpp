/*
 * Drives the create, restore and remove backup commands by name on a real folder tree, then
 * compares what is left on disk and the exact error text. Each test gets a fresh temp folder,
 * registered as an allowed place for as long as the test runs, so the path checks let the commands
 * reach the folder logic. A test first builds a small sample plugin folder, and later steps reuse
 * what earlier ones left there, so the order within a test matters.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

struct FolderBackups : ::testing::Test {
  // Declared before the place, which is built from its path; members are destroyed in reverse, so
  // the place ends before the folder does.
  test::TempDir tmp;
  test::ScopedFilePlace place{tmp.path()};
  std::string at(const std::string& rel) const { return (tmp / rel).string(); }
  static Reply run(const std::string& name, const Json& args) {
    return test::call_command(name, args);
  }
  // Covers the cases a tree copy can miss: an empty folder, a nested file and a link to a file
  // outside the folder. Call it once per test, as creating the link again would throw.
  void make_plugin() {
    fs::create_directories(tmp / "plugin/empty-sub");
    fs::create_directories(tmp / "plugin/sub");
    test::write_file(tmp / "plugin/a.dctl", "A");
    test::write_file(tmp / "plugin/sub/b.cube", "B");
    test::write_file(tmp / "real.txt", "linked");
    fs::create_symlink(tmp / "real.txt", tmp / "plugin/link.txt");
  }
};

TEST_F(FolderBackups, BackupCopiesTheTreeOverWhatIsThere) {
  make_plugin();
  fs::create_directories(tmp / "bak");
  // One name the source also has and one it lacks: the first must be overwritten, the second must
  // survive, so a backup merges into its target.
  test::write_file(tmp / "bak/a.dctl", "stale");
  test::write_file(tmp / "bak/other", "kept");
  ASSERT_TRUE(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("bak")}}).ok);
  EXPECT_EQ(test::read_file(tmp / "bak/a.dctl"), "A");
  EXPECT_EQ(test::read_file(tmp / "bak/sub/b.cube"), "B");
  EXPECT_EQ(test::read_file(tmp / "bak/other"), "kept");
  EXPECT_TRUE(fs::is_directory(tmp / "bak/empty-sub"));
  // symlink_status looks at the entry itself; a plain is_regular_file on the path would follow a
  // link and pass for it too.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp / "bak/link.txt")));  // a copy, no link
  EXPECT_EQ(test::read_file(tmp / "bak/link.txt"), "linked");

  // Missing parents are created; a missing source creates nothing.
  EXPECT_TRUE(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("deep/er/bak")}}).ok);
  EXPECT_EQ(test::read_file(tmp / "deep/er/bak/a.dctl"), "A");
  // A missing source counts as success, so callers can't take ok as proof that a backup exists.
  EXPECT_TRUE(run("create_backup", {{"sourcePath", at("missing")}, {"backupPath", at("none")}}).ok);
  EXPECT_FALSE(fs::exists(tmp / "none"));
}

TEST_F(FolderBackups, BackupErrors) {
  make_plugin();
  test::write_file(tmp / "file", "");
  EXPECT_EQ(run("create_backup", {{"sourcePath", at("file")}, {"backupPath", at("fb")}}).error,
            "Failed to create backup: Failed to read src dir: Not a directory");
  // The target folder is made before the source is read, so this failure leaves an empty folder
  // behind.
  EXPECT_TRUE(fs::is_directory(tmp / "fb"));

  fs::create_directories(tmp / "with-link");
  // Unlike a link to a file, whose content is copied, a link to a folder is not walked and fails
  // the whole backup.
  fs::create_symlink(tmp / "plugin", tmp / "with-link/folder-link");
  EXPECT_EQ(run("create_backup", {{"sourcePath", at("with-link")}, {"backupPath", at("wb")}}).error,
            "Failed to create backup: Failed to copy file: Is a directory");

  test::write_file(tmp / "blocker", "");
  EXPECT_EQ(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("blocker/b")}}).error,
            "Failed to create backup parent: Not a directory");

  // A backup inside its own source would copy itself without end.
  EXPECT_EQ(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("plugin/bak")}}).error,
            "Failed to create backup: the backup path lies inside the source folder");
  EXPECT_FALSE(fs::exists(tmp / "plugin/bak"));

  // So would a backup that is the source itself, however it is written.
  fs::create_symlink(tmp / "plugin", tmp / "plugin-link");
  // The same folder in four spellings, the last through a link, so comparing the path texts would
  // not be enough.
  for (const char* same : {"plugin", "plugin/", "plugin//.", "plugin-link"}) {
    SCOPED_TRACE(same);
    EXPECT_EQ(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at(same)}}).error,
              "Failed to create backup: the backup path lies inside the source folder");
  }
  EXPECT_EQ(test::read_file(tmp / "plugin/a.dctl"), "A");
  EXPECT_FALSE(fs::exists(tmp / "plugin/plugin"));
}

TEST_F(FolderBackups, RestoreReplacesTheTarget) {
  make_plugin();
  ASSERT_TRUE(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("bak")}}).ok);
  // Exists only in the target, so its absence afterwards shows that a restore clears the target
  // first, where a backup merges.
  test::write_file(tmp / "plugin/added-later", "");
  test::write_file(tmp / "plugin/a.dctl", "changed");
  ASSERT_TRUE(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", at("plugin")}}).ok);
  EXPECT_FALSE(fs::exists(tmp / "plugin/added-later"));
  EXPECT_EQ(test::read_file(tmp / "plugin/a.dctl"), "A");
  EXPECT_TRUE(fs::exists(tmp / "bak/a.dctl"));  // the backup stays

  ASSERT_TRUE(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", at("new/place")}}).ok);
  EXPECT_EQ(test::read_file(tmp / "new/place/sub/b.cube"), "B");

  test::write_file(tmp / "target-file", "x");
  EXPECT_EQ(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", at("target-file")}}).error,
            "Failed to clear restore target: Not a directory");
  EXPECT_EQ(test::read_file(tmp / "target-file"), "x");
  EXPECT_EQ(run("restore_backup", {{"backupPath", at("missing")}, {"restorePath", at("plugin")}}).error,
            "Backup does not exist");
  // The missing backup is noticed before the target is cleared, so the plugin survives.
  EXPECT_TRUE(fs::exists(tmp / "plugin/a.dctl"));

  // Clearing a target that holds the backup would destroy the backup.
  ASSERT_TRUE(run("create_backup", {{"sourcePath", at("plugin")}, {"backupPath", at("holder/bak")}}).ok);
  EXPECT_EQ(run("restore_backup", {{"backupPath", at("holder/bak")}, {"restorePath", at("holder")}}).error,
            "Failed to restore backup: the backup and the restore target overlap");
  // One of our places itself is never replaced.
  EXPECT_TRUE(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", tmp.path().string()}})
                  .error.starts_with("Refusing to replace " + tmp.path().string() + ": "));
  // The reverse nesting: here the target lies inside the backup.
  EXPECT_EQ(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", at("bak/sub")}}).error,
            "Failed to restore backup: the backup and the restore target overlap");
  EXPECT_TRUE(fs::exists(tmp / "bak/sub/b.cube"));

  // Restoring a backup onto itself would clear it first.
  fs::create_symlink(tmp / "bak", tmp / "bak-link");
  for (const char* same : {"bak", "bak/", "bak//.", "bak-link"}) {
    SCOPED_TRACE(same);
    EXPECT_EQ(run("restore_backup", {{"backupPath", at("bak")}, {"restorePath", at(same)}}).error,
              "Failed to restore backup: the backup and the restore target overlap");
    EXPECT_EQ(test::read_file(tmp / "bak/a.dctl"), "A");
  }
}

TEST_F(FolderBackups, RemoveBackup) {
  make_plugin();
  fs::create_directories(tmp / "bak/deep");
  fs::create_symlink(tmp / "plugin", tmp / "bak/deep/link");
  EXPECT_TRUE(run("remove_backup", {{"backupPath", at("bak")}}).ok);
  EXPECT_FALSE(fs::exists(tmp / "bak"));
  EXPECT_TRUE(fs::exists(tmp / "plugin/a.dctl"));  // a link's target is left alone
  // Removing a backup that is already gone succeeds, so the call can be repeated.
  EXPECT_TRUE(run("remove_backup", {{"backupPath", at("bak")}}).ok);
  EXPECT_EQ(run("remove_backup", {{"backupPath", at("real.txt")}}).error,
            "Failed to remove backup: Not a directory");
}

}  // namespace
}  // namespace kivo
