/*
 * Runs the script that asks the open project to rescan its DCTL lists, against the simulated
 * application. The test writes a state file, makes the call, then checks the boolean result and
 * the log line. Success depends on a marker in the script's output; every failure here comes back
 * as false, with the reason in the log.
 */
#include "node/dctl_refresh.h"

#include <gtest/gtest.h>

#include "fake_resolve.h"

namespace kivo {
namespace {

using DctlRefresh = test::FakeResolve;

TEST_F(DctlRefresh, AsksTheProjectToRescan) {
  EXPECT_EQ(dctl_refresh_script.size(), 258u);
  set_state(Json{{"project", Json::object()}});
  const auto r = test::call_command("refresh_resolve_dctl_lists", Json::object());
  EXPECT_EQ(r.value, true);
  EXPECT_EQ(state()["refreshes"], 1);
  EXPECT_TRUE(logged("dctl_refresh | ok=true out=__REFRESH_OK__"));
}

TEST_F(DctlRefresh, EveryFailureIsFalse) {
  struct Case {
    Json state;
    std::string log;
  } cases[] = {
      {Json{{"resolve", false}}, "dctl_refresh | skip: Resolve not running"},
      {Json{{"project", nullptr}}, "dctl_refresh | ok=false out=__NOREFRESH__"},
      {Json{{"project", Json{{"lut_refresh", false}}}}, "dctl_refresh | ok=false out=__REFRESH_FAIL__"},
      {Json{{"raw", Json{{"stdout", "\n"}}}}, "dctl_refresh | ok=false out=\n"},
  };
  for (const auto& c : cases) {
    set_state(c.state);
    EXPECT_FALSE(refresh_resolve_dctl_lists());
    EXPECT_TRUE(logged(c.log)) << log();
  }
  std::filesystem::remove(interpreter());
  // The found path is cached, so removing the file alone would not lead to a new search.
  forget_fuscript_path();
  test::ScopedEnv path("PATH", "/usr/bin:/bin");
  EXPECT_FALSE(refresh_resolve_dctl_lists());
  EXPECT_TRUE(logged("dctl_refresh | skip: fuscript not found"));
}

// The preview counts characters: 2 + 117 + 1 makes 120, though they take 122 bytes. The marker
// lies beyond the cut, so it must be sought in the full output.
TEST_F(DctlRefresh, MarkerAnywhereAndAPreviewOf120Characters) {
  const std::string text = "x\n" + std::string(117, 'a') + "\xE2\x82\xAC" + "tail __REFRESH_OK__";
  set_state(Json{{"raw", Json{{"stdout", text}}}});
  EXPECT_TRUE(refresh_resolve_dctl_lists());
  EXPECT_TRUE(logged("ok=true out=x\n" + std::string(117, 'a') + "\xE2\x82\xAC\n")) << log();
}

}  // namespace
}  // namespace kivo
