// The file commands that delete, trash, move or overwrite keep to our places
// whatever the page sends: the second line behind the page's own checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace kivo::test {
namespace {
namespace fs = std::filesystem;

struct FilePlaces : ::testing::Test {
  TempDir tmp;
  ScopedEnv home{"HOME", (tmp / "home").string()};
  ScopedEnv resolve{"KIVO_RESOLVE_DIR", (tmp / "resolve").string()};
  ScopedEnv user{"KIVO_RESOLVE_USER_DIR", (tmp / "user").string()};
  ScopedEnv ofx{"KIVO_OFX_PLUGINS_DIR", (tmp / "ofx").string()};
  FakeApp app{tmp / "data"};

  std::string at(const std::string& rel) const { return (tmp / rel).string(); }
  Reply run(const std::string& name, const Json& args) { return call_command(name, args, &app); }

  void SetUp() override {
    // The user's own files, which nothing may touch.
    fs::create_directories(tmp / "home/empty");
    write_file(tmp / "home/doc.txt", "mine");
    // A plugin's file in the LUT folder, and a link from there to home.
    fs::create_directories(tmp / "resolve/LUT/DCTL");
    write_file(tmp / "resolve/LUT/DCTL/a.dctl", "A");
    fs::create_symlink(tmp / "home", tmp / "resolve/LUT/to-home");
  }

  void configure_root(const fs::path& lut_root) {
    fs::create_directories(tmp / "data/KIVO Manager");
    const Json manifest = {
        {"hostApps", {{"davinciResolve", {{"installRoots", {{"lut", {{"path", lut_root}}}}}}}}}};
    write_file(tmp / "data/KIVO Manager/manifest.json", manifest.dump());
  }

  void expect_home_intact() {
    EXPECT_EQ(read_file(tmp / "home/doc.txt"), "mine");
    EXPECT_TRUE(fs::is_directory(tmp / "home/empty"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "home"), fs::directory_iterator()), 2);
  }
};

TEST_F(FilePlaces, RefusesEveryChangeOutsideOurPlaces) {
  const std::string lut = at("resolve/LUT"), ours = at("resolve/LUT/DCTL/a.dctl");
  // The user's files named straight, through "..", and through a link that
  // lies inside the LUT folder (also written with a trailing separator).
  for (const std::string& doc : {at("home/doc.txt"), lut + "/DCTL/../../../home/doc.txt",
                                 lut + "/to-home/doc.txt"}) {
    const std::string empty = lut + "/to-home/empty/";
    const std::string folder = doc.substr(0, doc.size() - std::string("doc.txt").size()) + "empty";
    const struct {
      const char* name;
      Json args;
    } cases[] = {
        {"delete_file", {{"path", doc}}},
        {"move_to_trash", {{"path", doc}}},
        {"move_to_trash", {{"path", empty}}},
        {"rename_file", {{"source", doc}, {"dest", lut + "/doc.txt"}}},
        {"rename_file", {{"source", ours}, {"dest", doc}}},
        {"remove_dir_if_empty", {{"path", folder}}},
        {"remove_dir_if_empty", {{"path", empty}}},
        {"remove_dir_recursive", {{"path", folder}, {"kivoManagedRoot", at("home")}}},
        {"copy_package_files",
         {{"sourcePaths", {ours}}, {"targetPaths", {doc}}, {"overwrite", true}}},
        {"create_backup", {{"sourcePath", lut + "/DCTL"}, {"backupPath", folder + "/bak"}}},
        {"restore_backup", {{"backupPath", lut + "/DCTL"}, {"restorePath", folder}}},
        {"remove_backup", {{"backupPath", folder}}},
        {"create_update_backup", {{"sourcePaths", {doc}}}},
        {"restore_update_backup", {{"backupId", "1-1"}, {"newPaths", {doc}}}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
      const Reply r = run(c.name, c.args);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.error.starts_with("Refusing to ")) << r.error;
      EXPECT_TRUE(r.error.ends_with(": it lies outside the install roots and the manager's folders"))
          << r.error;
      expect_home_intact();
    }
  }
  EXPECT_EQ(read_file(ours), "A");
}

TEST_F(FilePlaces, KeepsStrictlyInsideTheConfiguredRootsAndOurFolders) {
  const auto deletes = [&](const fs::path& file) {
    fs::create_directories(file.parent_path());
    write_file(file, "x");
    const Reply r = run("delete_file", {{"path", file.string()}});
    return r.ok && !fs::exists(file);
  };
  // The default folders, the manager's folder beside the LUT folder, the data root.
  EXPECT_TRUE(deletes(tmp / "resolve/LUT/DCTL/a.dctl"));
  EXPECT_TRUE(deletes(tmp / "user/Fusion/Scripts/Comp/s.lua"));
  EXPECT_TRUE(deletes(tmp / "resolve/kivotek/disabled/b.dctl"));
  EXPECT_TRUE(deletes(tmp / "data/KIVO Manager/downloads/p.zip"));
  // A folder beside them is not ours until the manifest names it a root.
  EXPECT_FALSE(deletes(tmp / "grading/LUT/c.cube"));
  configure_root(tmp / "grading/LUT");
  EXPECT_TRUE(deletes(tmp / "grading/LUT/c.cube"));
  // A root that is a link counts by its target.
  fs::create_symlink(tmp / "grading", tmp / "grading-link");
  configure_root(tmp / "grading-link/LUT");
  EXPECT_TRUE(deletes(tmp / "grading/LUT/c.cube"));

  // A place itself is never one of the paths, and a root that holds the
  // home folder opens nothing.
  EXPECT_FALSE(run("remove_dir_if_empty", {{"path", at("ofx")}}).ok);
  for (const fs::path& broad : {tmp.path(), tmp / "home", fs::path("/")}) {
    SCOPED_TRACE(broad);
    configure_root(broad);
    EXPECT_FALSE(run("delete_file", {{"path", at("home/doc.txt")}}).ok);
    expect_home_intact();
  }
}

}  // namespace
}  // namespace kivo::test
