#include "node/group_registry.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kivo {
namespace {

Json group(const std::string& id, const std::string& hk, bool enabled = true) {
  return Json{{"id", id}, {"name", "G" + id}, {"hk", hk}, {"enabled", enabled},
              {"sel", Json{{"clip", Json::array({1u})}}}};
}

TEST(GroupStateReader, ObjectAndArrayForms) {
  struct Case {
    const char* name;
    Json v;
    std::string error;  // empty: reads
  } cases[] = {
      {"object", Json::parse(R"({"id":"1","name":"A","hk":"Ctrl+K","enabled":true,"sel":{"clip":[4294967295]}})"), ""},
      {"extra keys, batch ignored", Json::parse(R"({"batch":true,"x":null,"id":"1","hk":"","enabled":false,"sel":{}})"), ""},
      {"array of five", Json::parse(R"(["1","A","",true,{"timeline":[]}])"), ""},
      {"no id", Json::parse(R"({"hk":"","enabled":true})"), "missing field `id`"},
      {"no sel", Json::parse(R"({"id":"1","hk":"","enabled":true})"), "missing field `sel`"},
      {"array of four", Json::parse(R"(["1","A","",true])"),
       "invalid length 4, expected struct GroupState with 5 elements"},
      {"array of six", Json::parse(R"(["1","A","",true,{},1])"),
       "invalid length 6, expected fewer elements in array"},
      {"a string", Json("x"), "invalid type: string \"x\", expected struct GroupState"},
      {"null", Json(nullptr), "invalid type: null, expected struct GroupState"},
      {"number id", Json::parse(R"({"id":1})"), "invalid type: integer `1`, expected a string"},
      {"negative index", Json::parse(R"({"id":"1","hk":"","enabled":true,"sel":{"clip":[-1]}})"),
       "invalid value: integer `-1`, expected u32"},
      {"fraction", Json::parse(R"({"id":"1","hk":"","enabled":true,"sel":{"clip":[1.5]}})"),
       "invalid type: floating point `1.5`, expected u32"},
      {"too large", Json::parse(R"({"id":"1","hk":"","enabled":true,"sel":{"clip":[4294967296]}})"),
       "invalid value: integer `4294967296`, expected u32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const auto g = GroupState::from_json(c.v, reason);
    EXPECT_EQ(g.has_value(), c.error.empty());
    EXPECT_EQ(reason, c.error);
  }
  std::string reason;
  const auto g = GroupState::from_json(Json::parse(R"({"id":"1","hk":"","enabled":true,"sel":{}})"), reason);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, "");
}

// Every required member is named when it is missing; only `name` may be left out.
TEST(GroupStateReader, NamesEachMissingRequiredMember) {
  const Json full = Json::parse(R"({"id":"1","name":"A","hk":"","enabled":true,"sel":{}})");
  for (const char* member : {"id", "hk", "enabled", "sel"}) {
    SCOPED_TRACE(member);
    Json partial = full;
    partial.erase(member);
    std::string reason;
    EXPECT_FALSE(GroupState::from_json(partial, reason));
    EXPECT_EQ(reason, std::string("missing field `") + member + "`");
  }
}

TEST(GroupRegistryTest, SyncReplacesTheRegistryAndHandsOnEveryPair) {
  std::vector<HotkeyMap> sent;
  set_hotkey_map_sink([&](HotkeyMap m) { sent.push_back(std::move(m)); });
  GroupRegistry::instance().replace({});  // what other cases in this process synced

  const Json groups = Json::array({group("2", "Ctrl+B"), group("1", ""), group("2", "Ctrl+C", false)});
  const auto r = test::call_command("sync_groups", Json{{"groups", groups}});
  ASSERT_TRUE(r.ok) << r.error;
  const auto all = GroupRegistry::instance().snapshot();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, "1");
  EXPECT_EQ(all[1].hk, "Ctrl+C");  // the later record of id 2
  EXPECT_FALSE(all[1].enabled);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (HotkeyMap{{"2", "Ctrl+B"}, {"1", ""}, {"2", "Ctrl+C"}}));

  // A switch from the local API is overwritten by the next sync.
  EXPECT_TRUE(GroupRegistry::instance().set_enabled("1", false));
  EXPECT_FALSE(GroupRegistry::instance().set_enabled("9", false));
  ASSERT_TRUE(test::call_command("sync_groups", Json{{"groups", Json::array({group("1", "")})}}).ok);
  EXPECT_TRUE(GroupRegistry::instance().find("1")->enabled);
  EXPECT_FALSE(GroupRegistry::instance().find("2"));

  // A list that does not read changes nothing.
  const auto bad = test::call_command("sync_groups", Json{{"groups", Json::array({group("3", ""), "x"})}});
  EXPECT_EQ(bad.error,
            "invalid args `groups` for command `sync_groups`: invalid type: string \"x\", expected struct GroupState");
  EXPECT_EQ(GroupRegistry::instance().snapshot().size(), 1u);
  EXPECT_EQ(sent.size(), 2u);
  set_hotkey_map_sink(nullptr);
}

TEST(GroupRegistryTest, RecordJsonHasSortedKeys) {
  const ApiGroup g{"7", "Look", "Ctrl+L", false, true, {{"timeline", {2}}, {"clip", {3, 1}}, {"group_pre", {}}}};
  EXPECT_EQ(api_group_to_value(g).dump(),
            R"({"batch":false,"enabled":true,"hk":"Ctrl+L","id":"7","name":"Look","sel":{"clip":[3,1],"group_pre":[],"timeline":[2]}})");
}

}  // namespace
}  // namespace kivo
