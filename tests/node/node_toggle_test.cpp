/*
 * Checks how node toggles are parsed, turned into a script run and counted. The parser is tested
 * alone with a table of inputs; the other tests share a fixture with three clips on two tracks and
 * a group that two of them belong to. They switch nodes through the commands or direct calls, then
 * read the fake's state back to see which nodes really changed. The reply's count comes from what
 * the script prints, so one test replaces that output with fixed text.
 */
#include "node/node_toggle.h"

#include <gtest/gtest.h>

#include "fake_resolve.h"

namespace kivo {
namespace {

using test::FakeResolve;
using test::graph;

// Checks run in a fixed order: number of elements, then level, then index, which is why {"bad",
// "x"} complains about the level. Levels are case-sensitive. An index may have one leading plus
// and leading zeros, so "+3" and "003" both mean 3, but no space, minus or fraction. The largest
// is 4294967295; one more no longer fits in 32 bits and is refused rather than wrapped. Elements
// after the second are ignored.
TEST(ParseToggle, ErrorsAndAcceptedForms) {
  struct Case {
    std::vector<std::string> toggle;
    std::string error;     // empty: accepted
    std::uint32_t index;   // when accepted
  } cases[] = {
      {{}, "Toggle must contain [level, index]", 0},
      {{"clip"}, "Toggle must contain [level, index]", 0},
      {{"Clip", "1"}, "Invalid node level: Clip", 0},
      {{"bad", "x"}, "Invalid node level: bad", 0},
      {{"clip", "-1"}, "Node index must be a number, got: -1", 0},
      {{"clip", "1.5"}, "Node index must be a number, got: 1.5", 0},
      {{"clip", "4294967296"}, "Node index must be a number, got: 4294967296", 0},
      {{"clip", " 2"}, "Node index must be a number, got:  2", 0},
      {{"clip", ""}, "Node index must be a number, got: ", 0},
      {{"clip", "+"}, "Node index must be a number, got: +", 0},
      {{"clip", "++3"}, "Node index must be a number, got: ++3", 0},
      {{"timeline", "4294967295"}, "", 4294967295u},
      {{"group_pre", "+3"}, "", 3},
      {{"group_post", "003"}, "", 3},
      {{"clip", "2", "extra"}, "", 2},
  };
  for (const auto& c : cases) {
    const auto r = parse_toggle(c.toggle);
    EXPECT_EQ(r.ok, c.error.empty()) << c.error;
    if (r.ok) EXPECT_EQ(r.value.index, c.index);
    else EXPECT_EQ(r.error, c.error);
  }
}

class Toggles : public FakeResolve {
 protected:
  // Track 1: c1 (group "warm"), c2 (group "warm"); track 2: c3 (no group).
  void SetUp() override {
    // This override hides the base version, so without the explicit call the fake would not get
    // its own setup.
    FakeResolve::SetUp();
    set_timeline(
        Json{{"graph", graph({"TL", ""})},
             {"current", "c1"},
             {"tracks", Json::array({Json::array({Json{{"id", "c1"}, {"graph", graph({"a", "b"})}, {"group", "warm"}},
                                                  Json{{"id", "c2"}, {"graph", graph({"a", "b"})}, {"group", "warm"}}}),
                                     Json::array({Json{{"id", "c3"}, {"graph", graph({"a", "b", "c"})}}})})}},
        Json{{"warm", Json{{"pre", graph({"p1", "p2", "p3"})}, {"post", graph({"q1"})}}}});
  }
  // Returns the whole clip, not a graph node; callers pick "graph" from it. c3 is the first clip
  // of the second track and c2 the second clip of the first; any other name falls through to c1.
  Json node(const Json& s, const std::string& where) const {
    return s["project"]["timeline"]["tracks"][where == "c3" ? 1 : 0][where == "c2" ? 1 : 0];
  }
  // The index counts from 1, as in the toggles themselves, so 0 would reach before the array.
  bool enabled(const Json& g, int i) const { return g["nodes"][i - 1]["enabled"].get<bool>(); }
};

TEST_F(Toggles, SwitchesTheCurrentClipTimelineAndGroup) {
  const auto r = test::call_command(
      "toggle_nodes",
      Json{{"toggles", Json::array({Json::array({"clip", "+2"}), Json::array({"timeline", "1"}),
                                    Json::array({"group_pre", "003"}), Json::array({"group_post", "9"})})},
           {"enabled", false}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.dump(), R"({"ok":3})");  // node 9 does not exist
  const Json s = state();
  EXPECT_FALSE(enabled(node(s, "c1")["graph"], 2));
  EXPECT_TRUE(enabled(node(s, "c1")["graph"], 1));
  EXPECT_TRUE(enabled(node(s, "c2")["graph"], 2));  // not the current clip
  EXPECT_FALSE(enabled(s["project"]["timeline"]["graph"], 1));
  EXPECT_FALSE(enabled(s["project"]["groups"]["warm"]["pre"], 3));
  // The log counts the toggles that were asked for, 4, while the reply counts the 3 that took
  // effect.
  EXPECT_TRUE(logged("api_toggle | p=toggles=4 enabled=false"));
}

TEST_F(Toggles, BatchSwitchesEveryClipAndCountsSharedGroupsPerClip) {
  const auto r = test::call_command(
      "batch_toggle_nodes",
      Json{{"toggles", Json::array({Json::array({"clip", "2"}), Json::array({"group_pre", "1"}),
                                    Json::array({"timeline", "2"})})},
           {"enabled", false}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.dump(), R"({"ok":6})");  // 3 clips + 2 group members + timeline
  const Json s = state();
  for (const char* c : {"c1", "c2", "c3"}) EXPECT_FALSE(enabled(node(s, c)["graph"], 2)) << c;
  // Both c1 and c2 reach the same group graph, so its node is switched once for each of them. This
  // is harmless because a toggle sets a given state instead of flipping the current one.
  EXPECT_EQ(s["project"]["groups"]["warm"]["pre"]["nodes"][0]["switched"], 2);
  EXPECT_FALSE(enabled(s["project"]["timeline"]["graph"], 2));
  EXPECT_TRUE(logged("api_batch_toggle | p=toggles=3 enabled=false"));
}

TEST_F(Toggles, WithoutACurrentClipOnlyTheTimelineCounts) {
  Json s = state();
  // The group levels are reached through the current clip, so removing it drops group_pre along
  // with clip and leaves a count of 1.
  s["project"]["timeline"].erase("current");
  set_state(s);
  const auto r = toggle_nodes({{"clip", "1"}, {"group_pre", "1"}, {"timeline", "1"}}, true);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value.ok, 1u);
}

TEST_F(Toggles, AFailingGraphLosesOnlyItsOwnLine) {
  Json s = state();
  s["project"]["groups"]["warm"]["pre"]["broken"] = true;
  set_state(s);
  // The broken graph comes first on purpose: the clip toggle after it must still run and count.
  const auto r = toggle_nodes({{"group_pre", "1"}, {"clip", "1"}}, false);
  EXPECT_EQ(r.value.ok, 1u);
}

TEST_F(Toggles, ABadToggleStopsEverything) {
  // The first bad toggle in the list decides the message, so the wrong level in the second is not
  // reported. The whole list is checked before the interpreter starts, hence no recorded runs.
  const auto r = toggle_nodes({{"clip", "x"}, {"bad", "1"}}, true);
  EXPECT_EQ(r.error, "Node index must be a number, got: x");
  EXPECT_FALSE(state().contains("runs"));
}

TEST_F(Toggles, NoProjectAndEmptyListsPrintZero) {
  EXPECT_EQ(toggle_nodes({}, true).value.ok, 0u);
  EXPECT_TRUE(logged("api_toggle | p=toggles=0 enabled=true"));
  set_state(Json{{"project", nullptr}});
  EXPECT_EQ(batch_toggle_nodes({{"clip", "1"}}, true).value.ok, 0u);
}

// Trailing whitespace is trimmed and a leading plus accepted. Text that is not a number gives a
// count of 0 and a warning in the log, but the call itself still succeeds, so a caller cannot tell
// this from a real zero by the reply alone.
TEST_F(Toggles, OutputThatIsNotACount) {
  struct Case {
    std::string out;
    std::uint32_t ok;
    const char* warning;
  } cases[] = {
      {"3\n  ", 3, nullptr},
      {"abc\n", 0, "api_toggle | parse_warning: raw='abc'"},
      {"+7", 7, nullptr},
  };
  for (const auto& c : cases) {
    set_state(Json{{"raw", Json{{"stdout", c.out}}}});
    const auto r = toggle_nodes({{"clip", "1"}}, true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.ok, c.ok) << c.out;
    if (c.warning) {
      EXPECT_TRUE(logged(c.warning)) << log();
    }
  }
}

TEST_F(Toggles, RunErrorsPassThrough) {
  set_state(Json{{"resolve", false}});
  // Even an empty list goes to the interpreter, which is how the missing Resolve shows up here.
  EXPECT_EQ(toggle_nodes({}, true).error, "Resolve not running");
}

}  // namespace
}  // namespace kivo
