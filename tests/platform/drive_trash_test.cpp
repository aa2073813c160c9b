/*
 * Moves files into a drive's trash inside a temporary folder that plays the top of the drive, then
 * inspects the files and info records left there. The fixture keeps the output values of the last
 * call, so a test can look at the error after a refusal. The last test checks separately how the
 * top folder of a real device is found.
 */
#include "platform/linux/drive_trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

namespace kivo::platform {
namespace {
namespace fs = std::filesystem;

struct DriveTrash : ::testing::Test {
  test::TempDir top;
  const std::string uid = std::to_string(::getuid());
  int code = 0;
  std::string error;
  bool no_trash = false;

  bool trash(const fs::path& item) { return move_to_drive_trash(item, top.path(), code, error, no_trash); }
};

TEST_F(DriveTrash, KeepsEachItemWithItsOriginBelowTheTop) {
  fs::create_directories(top / "LUT/my luts");
  test::write_file(top / "LUT/my luts/a b.cube", "first");
  ASSERT_TRUE(trash(top / "LUT/my luts/a b.cube")) << error;
  // The same path again, so the name is already taken in the trash. The second copy becomes "a
  // b.cube.2" and its info record follows that name, while Path still gives the original one.
  test::write_file(top / "LUT/my luts/a b.cube", "second");
  ASSERT_TRUE(trash(top / "LUT/my luts/a b.cube")) << error;

  const fs::path trash_dir = top / (".Trash-" + uid);
  EXPECT_EQ(fs::status(trash_dir).permissions(), fs::perms::owner_all);
  EXPECT_EQ(test::read_file(trash_dir / "files/a b.cube"), "first");
  EXPECT_EQ(test::read_file(trash_dir / "files/a b.cube.2"), "second");
  const std::string info = test::read_file(trash_dir / "info/a b.cube.2.trashinfo");
  // Path is relative to the top folder, with spaces as %20 and slashes kept. Only the start is
  // compared because the date varies.
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=LUT/my%20luts/a%20b.cube\nDeletionDate=")) << info;
  EXPECT_FALSE(fs::exists(top / "LUT/my luts/a b.cube"));
}

TEST_F(DriveTrash, UsesASharedStickyTrashAndNeverALink) {
  test::write_file(top / "a.dctl", "a");
  fs::create_directories(top / ".Trash");
  // Set by chmod because folder creation is subject to the umask and does not set the sticky bit.
  ASSERT_EQ(::chmod((top / ".Trash").c_str(), 01777), 0);
  ASSERT_TRUE(trash(top / "a.dctl")) << error;
  EXPECT_TRUE(fs::exists(top / ".Trash" / uid / "files/a.dctl"));

  // Not sticky: the per-user folder; a link there is someone's trap.
  test::TempDir elsewhere;
  // Without the shared folder the per-user one is chosen. It does not exist yet, as the first item
  // went into .Trash, so the link can take its name.
  fs::remove_all(top / ".Trash");
  fs::create_directory_symlink(elsewhere.path(), top / (".Trash-" + uid));
  test::write_file(top / "b.dctl", "b");
  EXPECT_FALSE(trash(top / "b.dctl"));
  EXPECT_TRUE(no_trash);
  EXPECT_TRUE(error.starts_with("cannot make " + (top / (".Trash-" + uid)).string())) << error;
  // A refusal must leave the item in place and write nothing through the link.
  EXPECT_TRUE(fs::exists(top / "b.dctl"));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(DriveTopFolder, IsTheHighestFolderOnTheSameDevice) {
  // The root folder's device holds nothing above it.
  EXPECT_EQ(drive_top_folder("/"), fs::path("/"));
  test::TempDir tmp;
  const fs::path top = drive_top_folder(tmp.path());
  struct stat a {}, b {};
  ASSERT_EQ(::stat(top.c_str(), &a), 0);
  ASSERT_EQ(::stat(tmp.path().c_str(), &b), 0);
  EXPECT_EQ(a.st_dev, b.st_dev);
  // Unless the result is the root, its parent must be on another device; otherwise a higher folder
  // would have qualified.
  if (top.has_relative_path()) {
    ASSERT_EQ(::stat(top.parent_path().c_str(), &b), 0);
    EXPECT_NE(a.st_dev, b.st_dev);
  }
}

}  // namespace
}  // namespace kivo::platform
