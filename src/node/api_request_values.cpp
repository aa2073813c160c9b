/*
 * Extracts and converts values from request targets. The query readers walk the pieces with
 * for_each_query_piece, whose visitor returns false to stop. Results of type string_view point
 * into the caller's text, which must outlive them.
 */
#include "node/api_request_values.h"

#include "core/utf8_text.h"

namespace kivo {

std::optional<std::string_view> request_query(std::string_view target) {
  const size_t q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  const std::string_view rest = target.substr(q + 1);
  // A second "?" ends the query: "/a?m=1?x" gives "m=1".
  return rest.substr(0, rest.find('?'));
}

std::optional<std::string> parse_group_request(std::string_view target) {
  const auto query = request_query(target);
  if (!query) return std::nullopt;
  std::optional<std::string> group;
  for_each_query_piece(*query, [&](const QueryPiece& p) {
    // The first `group` piece ends the walk even without a value, so "group&group=A" gives
    // nothing.
    if (p.key != "group") return true;
    if (p.value) group = std::string(*p.value);
    return false;
  });
  return group;
}

std::optional<std::string_view> query_param_m(std::string_view query) {
  std::optional<std::string_view> m;
  for_each_query_piece(query, [&](const QueryPiece& p) {
    // A bare "m" is passed over here, so "m&m=3" gives "3", while "m=" gives an empty value and
    // stops.
    if (p.key == "m" && p.value) m = p.value;
    return !m;
  });
  return m;
}

std::uint32_t parse_u32_trimmed(std::string_view text) {
  std::string_view digits = trim_unicode_space(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    // 4294967295 is accepted and 4294967296 gives 0.
    if (value > 0xFFFFFFFFull) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::string modifier_flags_to_combo(std::uint64_t flags) {
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
      {0x100000, "Cmd"}, {0x40000, "Ctrl"}, {0x80000, "Opt"}, {0x20000, "Shift"}};
  // The table's order sets the order of the names, not the bit values: 0x120000 gives "Cmd+Shift".
  const auto low = static_cast<std::uint32_t>(flags);
  std::string combo;
  for (const auto& [bit, name] : kNames) {
    if (!(low & bit)) continue;
    if (!combo.empty()) combo += '+';
    combo += name;
  }
  return combo;
}

}  // namespace kivo
