#pragma once
// Reading the text of a media request's head: its lines, the token and the
// Range header (UTF-8 and White_Space come from core/utf8_text.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::loopback {

// Pieces between CR LF pairs (a lone CR or LF does not split).
std::vector<std::string_view> split_crlf(std::string_view text);

// The token of a query: the first piece holding "=" decides alone.
std::string_view presented_token(std::string_view query);

// The trimmed value of the first "Range" header line (name compared without
// regard to ASCII case, not trimmed).
std::optional<std::string> range_header_value(const std::vector<std::string_view>& lines);

}  // namespace kivo::loopback
