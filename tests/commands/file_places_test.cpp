// The file commands that delete, trash, move or overwrite keep to our places
// whatever the page sends: the second line behind the page's own checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/private_temp.h"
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

  // The root as the user sets it in the settings, confirming the question.
  Reply configure_root(const fs::path& lut_root) {
    app.root_answer = true;
    const Reply r = run("set_install_root", {{"kind", "lut"}, {"path", lut_root.string()}});
    app.root_answer = false;
    return r;
  }
  static std::string manifest_with_root(const std::string& kind, const fs::path& root) {
    const Json doc = {
        {"hostApps", {{"davinciResolve", {{"installRoots", {{kind, {{"path", root}}}}}}}}}};
    return doc.dump();
  }
  bool deletes(const fs::path& file) {
    fs::create_directories(file.parent_path());
    write_file(file, "x");
    const Reply r = run("delete_file", {{"path", file.string()}});
    return r.ok && !fs::exists(file);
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
  // The default folders, the manager's folder beside the LUT folder, the data root.
  EXPECT_TRUE(deletes(tmp / "resolve/LUT/DCTL/a.dctl"));
  EXPECT_TRUE(deletes(tmp / "user/Fusion/Scripts/Comp/s.lua"));
  EXPECT_TRUE(deletes(tmp / "resolve/kivotek/disabled/b.dctl"));
  EXPECT_TRUE(deletes(tmp / "data/KIVO Manager/downloads/p.zip"));
  // A folder beside them is not ours until the user makes it a root.
  EXPECT_FALSE(deletes(tmp / "grading/LUT/c.cube"));
  ASSERT_TRUE(configure_root(tmp / "grading/LUT").ok);
  EXPECT_TRUE(deletes(tmp / "grading/LUT/c.cube"));
  // A root that is a link counts by its target.
  fs::create_symlink(tmp / "grading", tmp / "grading-link");
  ASSERT_TRUE(configure_root(tmp / "grading-link/LUT").ok);
  EXPECT_TRUE(deletes(tmp / "grading/LUT/c.cube"));

  // A place itself is never one of the paths, and a root that holds the
  // home folder opens nothing.
  EXPECT_FALSE(run("remove_dir_if_empty", {{"path", at("ofx")}}).ok);
  for (const fs::path& broad : {tmp.path(), tmp / "home", fs::path("/")}) {
    SCOPED_TRACE(broad);
    EXPECT_FALSE(configure_root(broad).ok);
    EXPECT_FALSE(run("delete_file", {{"path", at("home/doc.txt")}}).ok);
    expect_home_intact();
  }
}

// A folder beside a root whose name starts with the root's name is not in it.
TEST_F(FilePlaces, AFolderBesideARootIsNotInIt) {
  ASSERT_TRUE(configure_root(tmp / "grading/LUT").ok);
  for (const fs::path& root : {tmp / "grading/LUT", tmp / "resolve/LUT"}) {
    const std::string beside = root.string() + "2/x.cube";
    fs::create_directories(root.string() + "2");
    const struct {
      const char* name;
      Json args;
    } cases[] = {
        {"delete_file", {{"path", beside}}},
        {"move_to_trash", {{"path", beside}}},
        {"rename_file", {{"source", beside}, {"dest", (root / "x.cube").string()}}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
      write_file(beside, "keep");
      EXPECT_FALSE(run(c.name, c.args).ok);
      EXPECT_EQ(read_file(beside), "keep");
    }
  }
}

// An update-backup record is the backup command's own: the file commands
// cannot write one, and a restore checks the one it reads again.
TEST_F(FilePlaces, AForgedUpdateBackupRecordTouchesNothingOutside) {
  const std::string ours = at("resolve/LUT/DCTL/a.dctl");
  const Reply made = run("create_update_backup", {{"sourcePaths", {ours}}});
  ASSERT_TRUE(made.ok) << made.error;
  const std::string id = made.value["backupId"];
  const fs::path dir = tmp / "data/KIVO Manager/update-backups" / id;
  fs::create_symlink(tmp / "home/doc.txt", dir / "to-doc.bak");
  write_file(tmp / "data/KIVO Manager/downloads/forged.json", "{}");

  const auto entry = [](const std::string& path, const Json& copy) {
    return Json{{"originalPath", path}, {"backupName", copy}};
  };
  const struct {
    const char* fault;
    Json entries;
  } records[] = {
      {"overwrites a home file", {entry(at("home/doc.txt"), "0.bak")}},
      {"deletes a home file", {entry(at("home/doc.txt"), nullptr)}},
      {"reaches home through a link in a root", {entry(at("resolve/LUT/to-home/doc.txt"), nullptr)}},
      {"restores a copy the backup does not hold", {entry(ours, "to-doc.bak")}},
  };
  for (const auto& rec : records) {
    SCOPED_TRACE(rec.fault);
    write_file(dir / "backup.json", Json{{"entries", rec.entries}}.dump());
    const Reply r = run("restore_update_backup", {{"backupId", id}, {"newPaths", Json::array()}});
    EXPECT_FALSE(r.ok);
    expect_home_intact();
    EXPECT_EQ(read_file(ours), "A");
  }

  // The page's way to forge one: a file of its own moved into the record's place.
  const std::string forged = at("data/KIVO Manager/downloads/forged.json");
  const std::string data = at("data/KIVO Manager");
  const struct {
    const char* name;
    Json args;
  } writes[] = {
      {"rename_file", {{"source", forged}, {"dest", (dir / "backup.json").string()}}},
      {"create_folder", {{"path", data + "/update-backups/1-2"}}},
      {"delete_file", {{"path", (dir / "0.bak").string()}}},
      {"rename_file", {{"source", forged}, {"dest", data + "/manifest.json"}}},
      {"rename_file", {{"source", forged}, {"dest", data + "/install-roots.json"}}},
      {"copy_package_files", {{"sourcePaths", {forged}}, {"targetPaths", {data + "/manifest.json.bak"}}}},
      {"write_marker_file", {{"folder", data + "/update-backups"}, {"data", Json::array({"a", "b", "c", "d", "e", "f", "g", "h"})}}},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(std::string(w.name) + " " + w.args.dump());
    const Reply r = run(w.name, w.args);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.ends_with(": it is one of the manager's own records")) << r.error;
  }
  EXPECT_FALSE(fs::exists(data + "/update-backups/1-2"));
  EXPECT_FALSE(fs::exists(data + "/manifest.json"));
  EXPECT_TRUE(fs::exists(dir / "0.bak"));
}

// The roots are the native side's: set through their own command, a root
// the application did not detect only once the user confirms it.
TEST_F(FilePlaces, ARootWidensThePlacesOnlyThroughItsCommand) {
  const fs::path docs = tmp / "home/Documents";
  const fs::path grading = tmp / "grading/LUT";
  const auto write_manifest = [&](const std::string& kind, const fs::path& root) {
    return run("write_manifest", {{"data", manifest_with_root(kind, root)}});
  };
  const fs::path manifest = tmp / "data/KIVO Manager/manifest.json";

  // A document that names a root by itself is refused, and nothing is written.
  for (const fs::path& root : {docs, grading}) {
    SCOPED_TRACE(root);
    const Reply r = write_manifest("dctl", root);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.starts_with("Refusing to write the manifest: its dctl install root ")) << r.error;
    EXPECT_FALSE(fs::exists(manifest));
    EXPECT_FALSE(deletes(root / "x.dctl"));
  }
  EXPECT_TRUE(app.asked_roots.empty());

  // The user declines: nothing changes.
  Reply r = run("set_install_root", {{"kind", "lut"}, {"path", grading.string()}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, Json({{"applied", false}}));
  EXPECT_EQ(app.asked_roots, std::vector<std::string>{"lut " + grading.string()});
  EXPECT_FALSE(write_manifest("lut", grading).ok);
  EXPECT_FALSE(deletes(grading / "x.cube"));

  // The user confirms: the root is ours, and the document may name it.
  ASSERT_TRUE(configure_root(grading).ok);
  EXPECT_TRUE(write_manifest("lut", grading).ok);
  EXPECT_TRUE(deletes(grading / "x.cube"));
  // A detected folder needs no question.
  app.asked_roots.clear();
  r = run("set_install_root", {{"kind", "dctl"}, {"path", at("resolve/LUT")}});
  EXPECT_EQ(r.value, Json({{"applied", true}}));
  EXPECT_TRUE(app.asked_roots.empty());
  // Clearing needs none either, and closes the folder again.
  r = run("set_install_root", {{"kind", "lut"}});
  EXPECT_EQ(r.value, Json({{"applied", true}}));
  EXPECT_TRUE(app.asked_roots.empty());
  EXPECT_FALSE(deletes(grading / "x.cube"));
  EXPECT_FALSE(write_manifest("lut", grading).ok);
}

// A copy's target is replaced, never written through: a link outside our
// places that points into them is refused and stays a link.
TEST_F(FilePlaces, ACopyTargetIsTheLinkItself) {
  const fs::path link = tmp / "home/link-in";
  fs::create_symlink(tmp / "resolve/LUT/DCTL/a.dctl", link);
  const std::string source = at("resolve/LUT/DCTL/a.dctl");
  write_file(tmp / "resolve/LUT/DCTL/b.dctl", "B");
  const Reply r = run("copy_package_files", {{"sourcePaths", {at("resolve/LUT/DCTL/b.dctl")}},
                                             {"targetPaths", {link.string()}},
                                             {"overwrite", true}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(source), "A");
}

// The private temp folder counts only when it is a real folder of ours.
TEST_F(FilePlaces, APlantedTempFolderIsNotOurs) {
  fs::create_directories(tmp / "shared-tmp");
  ScopedEnv tmpdir{"TMPDIR", (tmp / "shared-tmp").string()};
  const fs::path planted = tmp / "shared-tmp" / ("kivo-" + std::to_string(::getuid()));
  fs::create_directory_symlink(tmp / "home", planted);
  for (const char* name : {"delete_file", "move_to_trash"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(run(name, {{"path", (planted / "doc.txt").string()}}).ok);
    expect_home_intact();
  }
  // A folder of our own beside it is used instead.
  std::string error;
  const auto fresh = platform::private_temp_dir(error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_NE(*fresh, planted);
  EXPECT_TRUE(deletes(*fresh / "x.txt"));
  fs::remove_all(*fresh);
}

}  // namespace
}  // namespace kivo::test
