#pragma once
// Reading the text of a media request's head: UTF-8, Unicode white space,
// the token and the Range header.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::loopback {

bool is_valid_utf8(std::string_view bytes);

// Trims and splits at runs of Unicode White_Space; the text is valid UTF-8.
std::string_view trim_white_space(std::string_view text);
std::vector<std::string_view> split_white_space(std::string_view text);

// Pieces between CR LF pairs (a lone CR or LF does not split).
std::vector<std::string_view> split_crlf(std::string_view text);

// The token of a query: the first piece holding "=" decides alone.
std::string_view presented_token(std::string_view query);

// The trimmed value of the first "Range" header line (name compared without
// regard to ASCII case, not trimmed).
std::optional<std::string> range_header_value(const std::vector<std::string_view>& lines);

}  // namespace kivo::loopback
