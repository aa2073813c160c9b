#pragma once
// The native side's one UTF-8 decoder and White_Space table, and the helpers
// built on them for texts that come from other programs or go into log
// previews: lossy decoding, Unicode white-space trimming and cutting at
// character boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace kivo {

// The character at byte `i` (i < size). At a fault, `valid` is false,
// `code_point` is U+FFFD and `length` covers the maximal ill-formed subpart
// (overlongs, surrogates and code points above U+10FFFF are faults);
// `cut_short` tells a sequence cut off by the end of the text.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
  bool valid;
  bool cut_short;
};
Utf8Char utf8_char_at(std::string_view text, std::size_t i);

// The Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// Each invalid sequence (maximal subpart) becomes U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Removes the characters with the Unicode White_Space property at both ends.
std::string_view trim_unicode_space(std::string_view text);

// The longest beginning of at most `max_bytes` bytes that ends on a
// character boundary.
std::string_view utf8_prefix_bytes(std::string_view text, std::size_t max_bytes);
// The first `max_chars` characters (all of the text when it is shorter).
std::string_view utf8_prefix_chars(std::string_view text, std::size_t max_chars);

}  // namespace kivo
