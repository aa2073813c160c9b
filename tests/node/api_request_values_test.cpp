/*
 * Pins down how raw request text becomes values: a group from a request target, a modifier number
 * from a query, a count from script output, and a combination name from flag bits. Each test runs
 * a table through one function, with the input printed on failure.
 */
#include "node/api_request_values.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The first group key decides, even without "=", so "group&group=x" gives nothing. A second "?"
// ends the query, and percent escapes stay undecoded.
TEST(ApiRequestValues, GroupFromTheTarget) {
  struct Case {
    const char* target;
    std::optional<std::string> group;
  } cases[] = {
      {"/api/toggle", std::nullopt},
      {"/api/toggle?", std::nullopt},
      {"/api/toggle?group=", ""},
      {"/api/toggle?group", std::nullopt},
      {"/api/toggle?group&group=x", std::nullopt},
      {"/api/toggle?x=1&group=a&group=b", "a"},
      {"/api/toggle?group=a=b", "a=b"},
      {"/api/toggle?&group=x", "x"},
      {"/api/toggle?a?group=x", std::nullopt},
      {"/api/toggle?group=x?y", "x"},
      {"/api/toggle?GROUP=x", std::nullopt},
      {"/api/toggle?group=a%20b", "a%20b"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_group_request(c.target), c.group) << c.target;
}

// Unlike the group lookup, a bare key is passed over here: "m&m=5" yields 5.
TEST(ApiRequestValues, ModifierValueFromTheQuery) {
  struct Case {
    const char* query;
    std::optional<std::string_view> m;
  } cases[] = {
      {"m&m=5", "5"}, {"mm=1", std::nullopt}, {"m=", ""}, {"hk=a&m=7&m=8", "7"}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(query_param_m(c.query), c.m) << c.query;
}

// Bad text and values above 4294967295 both give 0, so a caller can't tell them from a real zero.
TEST(ApiRequestValues, ScriptCountParsing) {
  struct Case {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {" 3\n", 3},           {"+7", 7},  {"-5", 0},         {"++5", 0},
      {"4294967295", 4294967295u},       {"4294967296", 0}, {"3 4", 0},
      {"", 0},               {"+", 0},   {"-", 0},          {"x1", 0},
      {"\xE3\x80\x80" "12\xC2\x85", 12},  // ideographic space and NEL are White_Space
  };
  for (const auto& c : cases) EXPECT_EQ(parse_u32_trimmed(c.text), c.value) << c.text;
}

// Bits outside the four known modifiers are ignored, including the upper 32.
TEST(ApiRequestValues, ModifierNamesInFixedOrder) {
  struct Case {
    std::uint64_t flags;
    const char* combo;
  } cases[] = {
      {0, ""},
      {0x100000 | 0x20000, "Cmd+Shift"},
      {0x100000 | 0x40000 | 0x80000 | 0x20000, "Cmd+Ctrl+Opt+Shift"},
      {0x40000 | 0x80000, "Ctrl+Opt"},
      {0x1 | 0x10000 | 0x200000, ""},
      {0x100000000ull | 0x40000, "Ctrl"},
      {0xFFFFFFFF00000000ull, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(modifier_flags_to_combo(c.flags), c.combo) << c.flags;
}

}  // namespace
}  // namespace kivo
