#pragma once
// A simulated grading application for the node tests: the stand-in
// interpreter (tests/fakes/fuscript/fuscript) installed at the interpreter's
// place under a temporary install root, its state file, a private KORVA+
// folder with the log, and a private temp folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "node/fuscript_runner.h"
#include "core/logger.h"
#include "support/test_support.h"

namespace kivo::test {

inline std::filesystem::path fake_fuscript_program() {
  if (const char* src = std::getenv("KIVO_SOURCE_DIR"))
    return std::filesystem::path(src) / "tests" / "fakes" / "fuscript" / "fuscript";
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "fakes" / "fuscript" /
         "fuscript";
}

// A graph with the given labels ("" for an unnamed node), all enabled.
inline Json graph(std::vector<std::string> labels) {
  Json nodes = Json::array();
  for (auto& l : labels) nodes.push_back(Json{{"label", l}, {"enabled", true}});
  return Json{{"nodes", nodes}};
}

class FakeResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(install_root() / "libs" / "Fusion");
    std::filesystem::create_directories(dir / "tmp");
    std::filesystem::create_symlink(fake_fuscript_program(), interpreter());
    reset_fuscript_runner();
    init_logger();
    set_state(Json::object());
  }

  std::filesystem::path install_root() const { return dir / "resolve"; }
  std::filesystem::path interpreter() const { return install_root() / "libs/Fusion/fuscript"; }
  std::filesystem::path private_temp() const {
    return dir / "tmp" / ("kivo-" + std::to_string(::getuid()));
  }
  std::filesystem::path log_path() const { return dir / "appdata/KORVA+/nodetoggle.log"; }

  void set_state(const Json& s) { write_file(dir / "state.json", s.dump()); }
  Json state() const { return Json::parse(read_file(dir / "state.json")); }
  std::string log() const { return read_file(log_path()); }
  bool logged(const std::string& piece) const { return log().find(piece) != std::string::npos; }

  // A running application with one project and the given timeline.
  void set_timeline(const Json& timeline, const Json& groups = Json::object()) {
    set_state(Json{{"project", Json{{"timeline", timeline}, {"groups", groups}}}});
  }

  TempDir dir;
  ScopedEnv root_env{"KIVO_RESOLVE_ROOT", (dir / "resolve").string()};
  ScopedEnv state_env{"FAKE_FUSCRIPT_STATE", (dir / "state.json").string()};
  ScopedEnv appdata_env{"APPDATA", (dir / "appdata").string()};
  ScopedEnv tmp_env{"TMPDIR", (dir / "tmp").string()};
};

}  // namespace kivo::test
