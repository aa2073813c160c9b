/*
 * Drives the path commands end to end: a test builds real files in a temp folder, sends a command
 * by name with JSON arguments through test::call_command, then compares the reply and what is left
 * on disk. The fixture's helpers build absolute paths, run a command and fetch an expected error.
 * Two guard classes change state outside the test, the working folder and a mount, and undo it
 * when they go out of scope. The trash and file manager tests share one FakeDesktop, so they must
 * leave its trash usable and read its list of shown folders in step with their calls.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <regex>

#include "commands/path_commands.h"
#include "commands/save_choices.h"
#include "fake_desktop.h"
#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

// Runs the test's relative paths inside a folder.
class ScopedCwd {
 public:
  // The old folder is read before the body moves the process, so the destructor can go back to it.
  // The working folder belongs to the whole process: keep the scope as small as the relative call
  // that needs it.
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// A small tmpfs mounted for a test (only root may), detached at its end.
class ScopedTmpfs {
 public:
  // A mount refused for lack of rights only leaves mounted_ false; the test has to ask mounted()
  // and skip. The mount point is made first because mount needs an existing folder.
  explicit ScopedTmpfs(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~ScopedTmpfs() {
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is still open,
    // so the temp folder around it can be removed. As a local of the test body the guard is
    // destroyed before the fixture's TempDir, which this order needs.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Remounts in place, so the files already there stay readable and later writes fail with
  // "Read-only file system". Source and type may be null because a remount ignores them.
  bool make_read_only() {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

struct PathCommands : ::testing::Test {
  test::TempDir tmp;
  // Must stay below tmp: members are built in order of declaration, and this one takes its path
  // from tmp.
  test::ScopedFilePlace place{tmp.path()};
  // Joins without normalising, so a doubled slash, a "/./", a ".." or a final "/" in rel reaches
  // the command as written. Several tests depend on that.
  std::string at(const std::string& rel) const { return (tmp / rel).string(); }
  static Reply run(const std::string& name, const Json& args) {
    return test::call_command(name, args);
  }
  // An unexpected success is reported but does not stop the test; the caller's comparison of the
  // error text still runs.
  static std::string error(const std::string& name, const Json& args) {
    Reply r = run(name, args);
    EXPECT_FALSE(r.ok);
    return r.error;
  }
};

TEST_F(PathCommands, ExistenceFollowsLinks) {
  fs::create_directories(tmp / "dir");
  test::write_file(tmp / "file", "x");
  fs::create_symlink(tmp / "dir", tmp / "dir-link");
  // The target is never made. Looking at the link itself would say it exists; following it gives
  // false for both commands.
  fs::create_symlink(tmp / "gone", tmp / "broken-link");
  struct Case {
    const char* path;
    bool exists, folder;
  } cases[] = {{"dir", true, true},       {"file", true, false},         {"missing", false, false},
               {"dir-link", true, true}, {"broken-link", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(run("path_exists", {{"path", at(c.path)}}).value, c.exists);
    EXPECT_EQ(run("folder_exists", {{"path", at(c.path)}}).value, c.folder);
  }
}

TEST_F(PathCommands, CreateAndDelete) {
  EXPECT_TRUE(run("create_folder", {{"path", at("a/b/c")}}).ok);
  EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
  // Creating a folder that is already there succeeds, so callers may repeat the call.
  EXPECT_TRUE(run("create_folder", {{"path", at("a/b/c")}}).ok);
  test::write_file(tmp / "f", "x");
  EXPECT_EQ(error("create_folder", {{"path", at("f")}}),
            "Failed to create folder " + at("f") + ": Not a directory");
  // Here the file stands in the middle of the path, not at its end. The reply still names the
  // whole requested path, not the part that is in the way.
  EXPECT_EQ(error("create_folder", {{"path", at("f/sub")}}),
            "Failed to create folder " + at("f/sub") + ": Not a directory");

  // A missing file counts as deleted, since the wanted state already holds.
  EXPECT_TRUE(run("delete_file", {{"path", at("missing")}}).ok);
  EXPECT_TRUE(run("delete_file", {{"path", at("f")}}).ok);
  EXPECT_FALSE(fs::exists(tmp / "f"));
  EXPECT_EQ(error("delete_file", {{"path", at("a")}}), "Path is not a file: " + at("a"));
}

TEST_F(PathCommands, Rename) {
  test::write_file(tmp / "src", "new");
  test::write_file(tmp / "dst", "old");
  // An existing file at the destination is replaced, unlike an existing folder further down.
  EXPECT_TRUE(run("rename_file", {{"source", at("src")}, {"dest", at("dst")}}).ok);
  EXPECT_EQ(test::read_file(tmp / "dst"), "new");

  EXPECT_TRUE(run("rename_file", {{"source", at("dst")}, {"dest", at("new/deep/dst")}}).ok);
  EXPECT_EQ(test::read_file(tmp / "new/deep/dst"), "new");

  {
    ScopedCwd cwd(tmp.path());
    // The destination "plain" has an empty parent path, so the rename must go through without a
    // parent to create.
    EXPECT_TRUE(run("rename_file", {{"source", "new/deep/dst"}, {"dest", "plain"}}).ok);
  }
  EXPECT_EQ(test::read_file(tmp / "plain"), "new");

  EXPECT_EQ(error("rename_file", {{"source", at("nope")}, {"dest", at("x/y")}}),
            "Source path does not exist: " + at("nope"));
  // The source is checked before the destination's parent is made: a rename that cannot happen
  // leaves no stray folder x.
  EXPECT_FALSE(fs::exists(tmp / "x"));
  test::write_file(tmp / "blocker", "");
  EXPECT_EQ(error("rename_file", {{"source", at("plain")}, {"dest", at("blocker/z")}}),
            "Failed to create destination parent directory " + at("blocker") + ": Not a directory");

  // A folder never replaces a folder, not even an empty one.
  fs::create_directories(tmp / "folder-a/inner");
  fs::create_directories(tmp / "folder-b");
  // A plain POSIX rename would put folder-a in the place of the empty folder-b and report success,
  // so the "File exists" here has to come from a stricter rule.
  EXPECT_EQ(error("rename_file", {{"source", at("folder-a")}, {"dest", at("folder-b")}}),
            "Failed to rename/move " + at("folder-a") + " -> " + at("folder-b") + ": File exists");
  EXPECT_TRUE(fs::exists(tmp / "folder-a/inner"));
  EXPECT_TRUE(run("rename_file", {{"source", at("folder-a")}, {"dest", at("folder-c")}}).ok);
  EXPECT_TRUE(fs::exists(tmp / "folder-c/inner"));
  // A trailing separator names the destination itself, not a parent to create.
  EXPECT_TRUE(run("rename_file", {{"source", at("folder-c")}, {"dest", at("folder-d/")}}).ok);
  EXPECT_TRUE(fs::exists(tmp / "folder-d/inner"));
}

TEST_F(PathCommands, WriteReportStaysInsideHome) {
  fs::create_directories(tmp / "home/u/exports");
  fs::create_directories(tmp / "elsewhere");
  fs::create_symlink(tmp / "elsewhere", tmp / "home/u/escape");
  // Last links: to a new file outside, to a new file inside, to a file inside.
  fs::create_symlink(tmp / "elsewhere/made.csv", tmp / "home/u/exports/dangling-out.csv");
  fs::create_symlink(tmp / "home/u/exports/later.csv", tmp / "home/u/exports/dangling-in.csv");
  test::write_file(tmp / "home/u/exports/old.csv", "old");
  // The target is relative and is resolved from the link's own folder, not from the working
  // folder.
  fs::create_symlink("old.csv", tmp / "home/u/exports/to-old.csv");
  // With home/u as HOME, the case home/u-other begins with the same text without lying inside. A
  // bare comparison of text prefixes would let it through.
  test::ScopedEnv home("HOME", at("home/u"));
  const std::string refused = "Refusing to write report outside user home directory";
  struct Case {
    std::string path;
    std::string error;  // empty: written
  } cases[] = {
      {at("home/u/exports/users.csv"), ""},
      {at("home/u//exports/./plain.csv"), ""},
      {"home/u/exports/rel.csv", refused},
      {at("elsewhere/x.csv"), refused},
      {at("home/u-other/x.csv"), refused},
      {at("home/u/exports/../x.csv"), refused},
      {at("home/u/escape/x.csv"), refused},  // a link on the way leads out
      {at("home/u/exports/dangling-out.csv"), refused},
      {at("home/u/exports/dangling-in.csv"), ""},
      {at("home/u/exports/to-old.csv"), ""},
      {at("home/u/missing/x.csv"), "Failed to write report: No such file or directory"},
  };
  // The case home/u/exports/../x.csv would land on home/u/x.csv, still inside home, and is refused
  // all the same: a ".." is turned down even where it does no harm.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each path is remembered as chosen first, so a refusal in this table comes from the home rule
    // alone. The rule about the save dialog gets its own check after the loop.
    remember_save_choice(c.path);
    Reply r = run("write_report", {{"path", c.path}, {"content", "a,b\n"}});
    EXPECT_EQ(r.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(test::read_file(c.path), "a,b\n");
    }
  }
  // Covers the refused writes that would have gone through links: neither escape/x.csv nor the
  // target of dangling-out.csv was created outside home.
  EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
  EXPECT_EQ(test::read_file(tmp / "home/u/exports/later.csv"), "a,b\n");
  EXPECT_EQ(test::read_file(tmp / "home/u/exports/old.csv"), "a,b\n");
  // The report was written through the link into old.csv. Moving a finished temp file over the
  // path would have turned the link into a plain file.
  EXPECT_TRUE(fs::is_symlink(tmp / "home/u/exports/to-old.csv"));

  // Only a file the user chose in the save dialog, however harmless the path.
  test::write_file(tmp / "home/u/exports/mine.csv", "mine");
  EXPECT_EQ(error("write_report", {{"path", at("home/u/exports/mine.csv")}, {"content", ""}}),
            "Refusing to write report to " + at("home/u/exports/mine.csv") +
                ": it was not chosen in the save dialog");
  EXPECT_EQ(test::read_file(tmp / "home/u/exports/mine.csv"), "mine");

  // Remembered once more, so that the refusals below are down to HOME and not to the save dialog
  // rule.
  remember_save_choice(at("home/u/exports/u.csv"));
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    test::ScopedEnv no_home("HOME", value);
    EXPECT_EQ(error("write_report", {{"path", at("home/u/exports/u.csv")}, {"content", ""}}), refused);
  }
}

TEST_F(PathCommands, RemoveDirIfEmpty) {
  fs::create_directories(tmp / "holder/empty-child");
  fs::create_directories(tmp / "empty");
  test::write_file(tmp / "file", "");
  fs::create_symlink(tmp / "empty", tmp / "link-to-empty");
  // The value says whether a folder was removed. A missing folder and one with contents both give
  // false without an error.
  EXPECT_EQ(run("remove_dir_if_empty", {{"path", at("missing")}}).value, false);
  EXPECT_EQ(error("remove_dir_if_empty", {{"path", at("file")}}), "Path is not a directory: " + at("file"));
  // The only thing in holder is an empty folder, yet holder counts as not empty: the command does
  // not work its way down.
  EXPECT_EQ(run("remove_dir_if_empty", {{"path", at("holder")}}).value, false);
  EXPECT_TRUE(fs::exists(tmp / "holder/empty-child"));
  // The link leads to an empty folder but is not one itself, and rmdir does not follow it. The
  // target stays for the next check.
  EXPECT_EQ(error("remove_dir_if_empty", {{"path", at("link-to-empty")}}),
            "Failed to remove empty dir " + at("link-to-empty") + ": Not a directory");
  EXPECT_EQ(run("remove_dir_if_empty", {{"path", at("empty")}}).value, true);
  EXPECT_FALSE(fs::exists(tmp / "empty"));
}

TEST_F(PathCommands, RemoveDirRecursiveOnlyInsideTheRoot) {
  const std::string root = at("root");
  fs::create_directories(tmp / "root/plugin/sub");
  fs::create_directories(tmp / "outside/keep");
  test::write_file(tmp / "root/plugin/sub/f", "");
  test::write_file(tmp / "root/file", "");
  fs::create_symlink(tmp / "outside", tmp / "root/plugin/link-out");  // removed as a link
  fs::create_symlink(tmp / "outside", tmp / "root/via");              // a way out
  // Written with "/" or "/." the last link would be followed by the removal.
  fs::create_symlink(tmp / "outside", tmp / "root/via-slash");
  fs::create_symlink(tmp / "outside", tmp / "root/via-dot");

  const std::string not_inside_suffix = " is not inside KIVO-managed root " + root;
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {root, "Refusing to delete KIVO-managed root"},
      {root + "/", "Refusing to delete KIVO-managed root"},
      {root + "//.", "Refusing to delete KIVO-managed root"},
      {at("outside"), "Refusing to delete: " + at("outside") + not_inside_suffix},
      {at("root-twin"), "Refusing to delete: " + at("root-twin") + not_inside_suffix},
      // Our places refuse a ".." before the root is looked at.
      {root + "/plugin/../../outside", "Refusing to remove " + root + "/plugin/../../outside" +
                                           ": it lies outside the install roots and the manager's folders"},
      {root + "/via/keep", "Refusing to delete: " + root + "/via/keep" + not_inside_suffix},
      {root + "/missing", ""},
      {root + "/file", "Failed to remove dir " + root + "/file: Not a directory"},
      {root + "/plugin", ""},
      {root + "/via-slash/", ""},
      {root + "/via-dot/.", ""},
  };
  // Neither root-twin nor root/missing exists, but the first is refused and the second succeeds:
  // the place is judged before existence. As root-twin also begins with the text of root, being
  // inside has to be decided by whole path parts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(run("remove_dir_recursive", {{"path", c.path}, {"kivoManagedRoot", root}}).error, c.error);
  }
  EXPECT_FALSE(fs::exists(tmp / "root/plugin"));
  EXPECT_TRUE(fs::exists(tmp / "root/file"));
  // The removed plugin folder held a link to outside. Only the link went with it, and what it led
  // to is untouched.
  EXPECT_TRUE(fs::exists(tmp / "outside/keep"));
  // Asks about the link itself, not its target. Together with outside/keep above it shows that a
  // final "/" or "/." did not lead the removal into the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "root/via-slash")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "root/via-dot")));

  // A root that is empty or relative holds nothing: the text alone would
  // let it hold every path.
  fs::create_directories(tmp / "root/kept");
  // From here the relative root and root/kept really exist, so a command that resolved them
  // against the working folder would find a match and delete.
  ScopedCwd cwd(tmp.path());
  for (const char* bad_root : {"", "root", "./root"}) {
    SCOPED_TRACE(bad_root);
    for (const std::string& path : {at("root/kept"), std::string("root/kept")}) {
      EXPECT_EQ(run("remove_dir_recursive", {{"path", path}, {"kivoManagedRoot", bad_root}}).error,
                "Refusing to delete: " + path + " is not inside KIVO-managed root " + bad_root);
    }
  }
  EXPECT_TRUE(fs::exists(tmp / "root/kept"));
}

TEST_F(PathCommands, TrashKeepsItemsRecoverable) {
  auto& desktop = test::FakeDesktop::get();
  EXPECT_TRUE(run("move_to_trash", {{"path", at("missing")}}).ok);

  test::write_file(tmp / "absolute.txt", "a");
  fs::create_directories(tmp / "folder/inner");
  test::write_file(tmp / "relative.txt", "r");
  EXPECT_TRUE(run("move_to_trash", {{"path", at("absolute.txt")}}).ok);
  EXPECT_TRUE(run("move_to_trash", {{"path", at("folder")}}).ok);
  {
    ScopedCwd cwd(tmp.path());
    // The record must still hold an absolute path, as checked below: a relative one would tell a
    // later restore nothing about where the file belongs.
    EXPECT_TRUE(run("move_to_trash", {{"path", "relative.txt"}}).ok);
  }
  for (const char* name : {"absolute.txt", "folder", "relative.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(tmp / name));
    EXPECT_TRUE(fs::exists(desktop.trash_files() / name));
    // The trash keeps items in files and their records in the sibling folder info, hence the step
    // up. The trash standard percent-encodes the recorded path, so this match needs names with
    // nothing to escape.
    const std::string info = test::read_file(desktop.trash_files() / ("../info/" + std::string(name) + ".trashinfo"));
    EXPECT_NE(info.find("Path=" + at(name)), std::string::npos) << info;
  }
}

// GIO refuses a tmpfs (a "system" mount) and other drives it cannot reach
// from the home trash: the drive's own trash takes the item, and a drive
// where none can be made says so in words.
TEST_F(PathCommands, TrashOnAnotherDriveUsesThatDrivesOwnTrash) {
  test::FakeDesktop::get();  // the home trash, on the temp folder's drive
  ScopedTmpfs drive(tmp / "drive");
  if (!drive.mounted()) GTEST_SKIP() << "mounting a drive needs root";
  fs::create_directories(tmp / "drive/LUT");
  test::write_file(tmp / "drive/LUT/a.cube", "a");
  ASSERT_TRUE(run("move_to_trash", {{"path", at("drive/LUT/a.cube")}}).ok);
  const fs::path trash = tmp / ("drive/.Trash-" + std::to_string(::getuid()));
  EXPECT_EQ(test::read_file(trash / "files/a.cube"), "a");
  // In a drive's own trash the path is relative to the top of the drive, LUT/a.cube here, so it
  // stays right wherever the drive is mounted. The newlines on both sides pin the whole line.
  EXPECT_NE(test::read_file(trash / "info/a.cube.trashinfo").find("\nPath=LUT/a.cube\n"),
            std::string::npos);

  // Removed so that the next call has to make the trash folder anew; that is the step the expected
  // reply names as the cause.
  fs::remove_all(trash);
  test::write_file(tmp / "drive/LUT/b.cube", "b");
  // Nothing can be written to the drive from here on, so b.cube has to be in place before.
  ASSERT_TRUE(drive.make_read_only());
  EXPECT_EQ(error("move_to_trash", {{"path", at("drive/LUT/b.cube")}}),
            "Cannot move " + at("drive/LUT/b.cube") +
                " to the trash: no trash on its drive can take it (cannot make " + trash.string() +
                ": Read-only file system)");
  EXPECT_EQ(test::read_file(tmp / "drive/LUT/b.cube"), "b");
}

// The reply names the file and the system's words; the code goes to the log.
TEST_F(PathCommands, TrashFailureNamesTheFileAndTheCause) {
  auto& desktop = test::FakeDesktop::get();
  const fs::path trash = desktop.trash_files().parent_path();
  fs::remove_all(trash);
  // A plain file in the way stops root as well, which taking away write permission would not.
  test::write_file(trash, "a file where the trash folder should be");
  test::write_file(tmp / "kept.txt", "k");
  ::testing::internal::CaptureStderr();
  const std::string error = run("move_to_trash", {{"path", at("kept.txt")}}).error;
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Cleared before the checks: a failed ASSERT_TRUE leaves the test at once, and the file would
  // block the shared trash for later tests.
  fs::remove(trash);
  const std::string prefix = "Failed to move " + at("kept.txt") + " to the trash: ";
  ASSERT_TRUE(error.starts_with(prefix)) << error;
  // The system's wording can vary, so the test only asks for more than three characters after the
  // prefix.
  EXPECT_GT(error.size(), prefix.size() + 3) << "no cause in words";
  EXPECT_TRUE(std::regex_search(logged, std::regex("move_to_trash \\| path=" + at("kept.txt") +
                                                   " code=[0-9]+ error=")))
      << logged;
  EXPECT_TRUE(fs::exists(tmp / "kept.txt"));
}

TEST_F(PathCommands, FoldersOpenInTheFileManager) {
  auto& desktop = test::FakeDesktop::get();
  fs::create_directories(tmp / "a");
  fs::create_directories(tmp / "b");
  test::write_file(tmp / "a/x.txt", "");

  EXPECT_TRUE(run("open_folder", {{"path", at("a/x.txt")}}).ok);
  EXPECT_TRUE(run("open_folder", {{"path", at("b")}}).ok);
  // For a file its folder is opened, for a folder the folder itself. Each read takes in the
  // launches since the one before, so the number asked for must match what the calls above should
  // have opened.
  EXPECT_EQ(desktop.shown(2), (std::vector<std::string>{at("a"), at("b")}));
  EXPECT_EQ(error("open_folder", {{"path", at("missing")}}),
            "Failed to open folder: No such file or directory");
  // Only folders are handed over, never a text for some other handler.
  EXPECT_EQ(error("open_folder", {{"path", "https://example.com/run"}}),
            "Failed to open folder: No such file or directory");

  // One launch per folder; roots and an empty list open nothing.
  EXPECT_TRUE(run("reveal_files", {{"paths", Json::array()}}).ok);
  EXPECT_TRUE(run("reveal_files", {{"paths", {"/", "", "///"}}}).ok);
  // Four paths come down to two folders: x.txt, y.txt and "z/" all lie in a, while "b/" lies in
  // tmp itself. Neither y.txt nor z exists, so only the parent folder matters.
  EXPECT_TRUE(run("reveal_files", {{"paths", {at("a/x.txt"), at("a/y.txt"), at("b/"), at("a/z/")}}}).ok);
  EXPECT_EQ(desktop.shown(2), (std::vector<std::string>{tmp.path().string(), at("a")}));

  // The first failure ends the call; what opened before stays open.
  EXPECT_EQ(error("reveal_files", {{"paths", {at("a/x.txt"), at("missing/q"), at("b/x")}}}),
            "Failed to open directory: No such file or directory");
  // The path b/x comes after the failing one, so b must not show up here.
  EXPECT_EQ(desktop.shown(1), (std::vector<std::string>{at("a")}));

  // This command takes no path; the folder comes from the app given as third argument, which is
  // rooted at tmp.
  test::FakeApp app(tmp.path());
  EXPECT_TRUE(test::call_command("open_manifest_folder", Json::object(), &app).ok);
  EXPECT_EQ(desktop.shown(1), (std::vector<std::string>{at("KIVO Manager")}));
}

}  // namespace
}  // namespace kivo
