/*
 * Walks UTF-8 text one character at a time and builds lossy decoding, validation, trimming and
 * prefix cuts on that walk. utf8_char_at returns a length of at least 1 even at a fault, so a loop
 * that adds the length moves forward and ends. The trimming and prefix functions return views into
 * the caller's text, which must outlive them.
 */
#include "core/utf8_text.h"

#include <cstdint>

namespace kivo {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Utf8Char utf8_char_at(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) return {lead, 1, true, false};
  std::size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return {0xFFFD, 1, false, false};
  }
  // Each step shifts in six payload bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC. A byte that
  // fails the test is left out of the length, so decoding resumes on it: E2 41 is a fault of
  // length 1 followed by 'A'.
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return {0xFFFD, k, false, true};
    const unsigned char c = b(i + k);
    const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) return {0xFFFD, k, false, false};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, need + 1, true, false};
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string decode_utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const Utf8Char c = utf8_char_at(s, i);
    if (c.valid) {
      out.append(s.substr(i, c.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += c.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = utf8_char_at(s, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const Utf8Char c = utf8_char_at(s, begin);
    if (!is_unicode_white_space(c.code_point)) break;
    begin += c.length;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation(s[start])) --start;
    const Utf8Char c = utf8_char_at(s, start);
    // Stray continuation bytes after a complete character leave its end short of `end`, which
    // stops the trimming: in 61 20 80 the space at 1 ends at 2, not 3.
    if (start + c.length != end || !is_unicode_white_space(c.code_point)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string_view utf8_prefix_bytes(std::string_view s, std::size_t max_bytes) {
  if (s.size() <= max_bytes) return s;
  // s[end] is the first byte to be cut off. While it is a continuation byte, the cut would split a
  // character: E2 82 AC with a limit of 2 steps back to 0 and gives an empty view.
  std::size_t end = max_bytes;
  while (end > 0 && is_continuation(s[end])) --end;
  return s.substr(0, end);
}

std::string_view utf8_prefix_chars(std::string_view s, std::size_t max_chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < max_chars && i < s.size(); ++n) {
    i += utf8_char_at(s, i).length;
  }
  return s.substr(0, i);
}

}  // namespace kivo
