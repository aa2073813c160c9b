#pragma once
// Words and letter case of request and window texts: splitting at Unicode
// White_Space, Unicode upper-casing, ASCII lower-casing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Splits at runs of White_Space, dropping empty words.
std::vector<std::string_view> split_unicode_space(std::string_view text);

// Full Unicode upper-casing (ß becomes SS) of valid UTF-8 text.
std::string unicode_upper(std::string_view text);

// ASCII-only lower-casing; other bytes stay as they are.
std::string ascii_lower(std::string_view text);

// ASCII-only case-insensitive equality, for protocol text (header names).
bool ascii_iequals(std::string_view a, std::string_view b);

// The length of the UTF-8 sequence a lead byte starts (1 for stray bytes).
std::size_t utf8_sequence_length(char lead);

}  // namespace kivo
