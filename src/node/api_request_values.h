#pragma once
// Reading values out of a local API request target, and the small
// conversions its routes need. Nothing is percent-decoded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The text after the target's first "?" up to the next "?" or the end;
// nothing when the target has no "?".
std::optional<std::string_view> request_query(std::string_view target);

// The `group` value of the target's query: the first piece keyed `group`
// decides (a piece without "=" gives nothing).
std::optional<std::string> parse_group_request(std::string_view target);

// The value of the first "m=" piece of a query.
std::optional<std::string_view> query_param_m(std::string_view query);

// An unsigned 32-bit decimal after trimming (one leading "+" allowed); 0 for
// anything else.
std::uint32_t parse_u32_trimmed(std::string_view text);

// "Cmd", "Ctrl", "Opt", "Shift" for the bits 0x100000, 0x40000, 0x80000,
// 0x20000 of the low 32 bits, joined by "+".
std::string modifier_flags_to_combo(std::uint64_t flags);

// The query's pieces split at "&", each as key and optional value.
struct QueryPiece {
  std::string_view key;
  std::optional<std::string_view> value;  // nothing when the piece has no "="
};
template <class Visit>  // Visit returns false to stop
void for_each_query_piece(std::string_view query, Visit visit) {
  for (;;) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    const size_t eq = piece.find('=');
    const QueryPiece p = eq == std::string_view::npos
                             ? QueryPiece{piece, std::nullopt}
                             : QueryPiece{piece.substr(0, eq), piece.substr(eq + 1)};
    if (!visit(p) || amp == std::string_view::npos) return;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace kivo
