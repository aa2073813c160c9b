/*
 * Checks how the Resolve folders are found: the candidate lists are built from environment
 * variables, one path is picked from each list, and start-up creates what is needed. The list
 * builders take the lookup as an argument, so those tests feed them a map and can check Windows
 * paths on any system. The LinuxRoots tests go through the real environment instead, with three
 * override variables pointing into a temp folder. The order of a list matters throughout, as the
 * first candidate present wins and the very first is used when none is.
 */
#include <gtest/gtest.h>

#include <map>

#include "commands/resolve_roots.h"
#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

// The lambda keeps its own copy of the map, since it outlives this call. A name that is not in the
// map gives nullopt, which is how an unset variable looks; a variable set to an empty text would
// still give a value.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Compared as text, the exact spelling counts. Path equality goes by elements and would let a
// doubled slash pass.
std::vector<std::string> texts(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.string());
  return out;
}

const std::string kD = "\\Blackmagic Design\\DaVinci Resolve";

TEST(WindowsRootCandidates, ListsFollowTheEnvironment) {
  // Each variable gets its own drive letter, so an expected entry shows where it came from. The C:
  // entries are fixed and come last in their lists, whatever the environment says.
  auto all = windows_root_candidates(env_of({{"PROGRAMDATA", "D:\\PD"},
                                             {"APPDATA", "E:\\AD"},
                                             {"PROGRAMFILES", "F:\\PF"},
                                             {"PROGRAMFILES(X86)", "G:\\PF86"}}));
  EXPECT_EQ(texts(all.lut), (std::vector<std::string>{
                                "D:\\PD" + kD + "\\Support\\LUT", "E:\\AD" + kD + "\\LUT",
                                "C:\\ProgramData" + kD + "\\Support\\LUT"}));
  // Under PROGRAMDATA the plural comes first, under APPDATA the singular.
  EXPECT_EQ(texts(all.powergrade),
            (std::vector<std::string>{"D:\\PD" + kD + "\\Support\\PowerGrades",
                                      "D:\\PD" + kD + "\\Support\\PowerGrade",
                                      "E:\\AD" + kD + "\\Support\\PowerGrade",
                                      "E:\\AD" + kD + "\\Support\\PowerGrades",
                                      "C:\\ProgramData" + kD + "\\Support\\PowerGrades"}));
  EXPECT_EQ(texts(all.ofx), (std::vector<std::string>{
                                "F:\\PF\\Common Files\\OFX\\Plugins",
                                "G:\\PF86\\Common Files\\OFX\\Plugins",
                                "C:\\Program Files\\Common Files\\OFX\\Plugins"}));
  // The second entry keeps %APPDATA% as literal text, even though the variable is set and already
  // gave the first.
  EXPECT_EQ(texts(all.scripts),
            (std::vector<std::string>{"E:\\AD" + kD + "\\Fusion\\Scripts",
                                      "%APPDATA%" + kD + "\\Fusion\\Scripts"}));

  // Unset variables shorten the lists; values are taken untrimmed.
  auto bare = windows_root_candidates(env_of({{"APPDATA", " X "}}));
  EXPECT_EQ(texts(bare.lut), (std::vector<std::string>{" X " + kD + "\\LUT",
                                                       "C:\\ProgramData" + kD + "\\Support\\LUT"}));
  auto none = windows_root_candidates(env_of({}));
  EXPECT_EQ(texts(none.scripts),
            (std::vector<std::string>{"%APPDATA%" + kD + "\\Fusion\\Scripts"}));
  // With nothing set, only the fixed entry is left. The lists do not run empty, so picking from
  // them still gives a path.
  EXPECT_EQ(none.ofx.size(), 1u);
  EXPECT_EQ(none.powergrade.size(), 1u);
}

TEST(FirstExistingPath, FirstPresentElseFirstCandidate) {
  test::TempDir tmp;
  fs::create_directories(tmp / "b");
  test::write_file(tmp / "plain-file", "x");
  EXPECT_EQ(first_existing_path({tmp / "a", tmp / "b", tmp / "c"}), tmp / "b");
  // Being present is enough: a plain file is picked just like a folder. The start-up test with a
  // file at opt/LUT builds on this.
  EXPECT_EQ(first_existing_path({tmp / "a", tmp / "plain-file"}), tmp / "plain-file");
  // With none present the first candidate comes back, which gives start-up a folder to create.
  EXPECT_EQ(first_existing_path({tmp / "a", tmp / "c"}), tmp / "a");
  EXPECT_EQ(first_existing_path({}), fs::path());
  // Presence is read through the link, so a broken one counts as absent and the search goes on to
  // b.
  fs::create_symlink(tmp / "nowhere", tmp / "broken");
  EXPECT_EQ(first_existing_path({tmp / "broken", tmp / "b"}), tmp / "b");
}

// The Linux locations, pointed at a temp folder.
struct LinuxRoots : ::testing::Test {
  // Declared first because the overrides below are built from it. None of their folders is made
  // here, so each test starts with nothing present.
  test::TempDir tmp;
  test::ScopedEnv root{"KIVO_RESOLVE_DIR", (tmp / "opt").string()};
  test::ScopedEnv user{"KIVO_RESOLVE_USER_DIR", (tmp / "user").string()};
  test::ScopedEnv ofx{"KIVO_OFX_PLUGINS_DIR", (tmp / "ofx").string()};
};

TEST_F(LinuxRoots, ReplyPicksThePresentCandidates) {
  Reply r = test::call_command("resolve_roots", Json::object());
  ASSERT_TRUE(r.ok);
  // Nothing present: the first candidate of each list.
  EXPECT_EQ(r.value.dump(), Json({{"dctl", (tmp / "opt/LUT").string()},
                                  {"lut", (tmp / "opt/LUT").string()},
                                  {"powergrade", (tmp / "opt/PowerGrades").string()},
                                  {"ofx", (tmp / "ofx").string()},
                                  {"scripts", (tmp / "user/Fusion/Scripts").string()}})
                                .dump());

  fs::create_directories(tmp / "user/LUT");
  fs::create_directories(tmp / "opt/PowerGrade");
  fs::create_directories(tmp / "user/PowerGrades");
  Json v = test::call_command("resolve_roots", Json::object()).value;
  EXPECT_EQ(v["lut"], (tmp / "user/LUT").string());
  EXPECT_EQ(v["dctl"], v["lut"]);
  // The singular name under opt wins over the plural one under user: both spellings in opt are
  // tried before the user folder.
  EXPECT_EQ(v["powergrade"], (tmp / "opt/PowerGrade").string());
  fs::create_directories(tmp / "opt/PowerGrades");
  // The plural comes first within opt, so it takes over as soon as it exists; the choice is made
  // anew on each call.
  EXPECT_EQ(powergrades_dir(), tmp / "opt/PowerGrades");
}

TEST_F(LinuxRoots, StartUpCreatesTheFoldersAndDctlInsideTheChosenLut) {
  fs::create_directories(tmp / "user/LUT");
  // Only user/LUT exists, so it is chosen and gets DCTL, while opt/LUT, though first in the list,
  // is not made. The other two lists have nothing present, so their first candidates are created.
  ensure_resolve_roots();
  EXPECT_TRUE(fs::is_directory(tmp / "user/LUT/DCTL"));
  EXPECT_FALSE(fs::exists(tmp / "opt/LUT"));
  EXPECT_TRUE(fs::is_directory(tmp / "opt/PowerGrades"));
  EXPECT_TRUE(fs::is_directory(tmp / "user/Fusion/Scripts"));
  EXPECT_FALSE(fs::exists(tmp / "ofx"));  // the OFX folder is not created
}

TEST_F(LinuxRoots, StartUpLogsAFolderItCannotCreateAndGoesOn) {
  // A plain file is chosen like a folder; neither it nor DCTL inside it can
  // be created.
  fs::create_directories(tmp / "opt");
  test::write_file(tmp / "opt/LUT", "");
  ::testing::internal::CaptureStderr();
  ensure_resolve_roots();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("startup | ensure_resolve_roots: failed to create " +
                     (tmp / "opt/LUT").string() + ": "),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("failed to create " + (tmp / "opt/LUT/DCTL").string() + ": "),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory(tmp / "user/Fusion/Scripts"));
}

TEST(LinuxRootCandidates, DefaultsUnderOptAndHome) {
  auto c = linux_root_candidates(env_of({{"HOME", "/home/u"}}));
  EXPECT_EQ(texts(c.lut), (std::vector<std::string>{"/opt/resolve/LUT",
                                                    "/home/u/.local/share/DaVinciResolve/LUT"}));
  EXPECT_EQ(texts(c.ofx), (std::vector<std::string>{"/usr/OFX/Plugins"}));
  // Scripts look in the user's folder first, the other way round from the LUT list above.
  EXPECT_EQ(texts(c.scripts),
            (std::vector<std::string>{"/home/u/.local/share/DaVinciResolve/Fusion/Scripts",
                                      "/opt/resolve/Fusion/Scripts"}));
  // Without HOME the user's entries are dropped, not built on an empty text, which would give
  // paths such as /.local/share.
  auto homeless = linux_root_candidates(env_of({}));
  EXPECT_EQ(texts(homeless.scripts), (std::vector<std::string>{"/opt/resolve/Fusion/Scripts"}));
  EXPECT_EQ(texts(homeless.powergrade),
            (std::vector<std::string>{"/opt/resolve/PowerGrades", "/opt/resolve/PowerGrade"}));
}

}  // namespace
}  // namespace kivo
