#pragma once
// UTF-8 helpers for texts that come from other programs or go into log
// previews: lossy decoding, Unicode white-space trimming and cutting at
// character boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace kivo {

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
