/*
 * Checks, repairs, trims and shortens UTF-8 text. One validator decides where a sequence is well
 * formed; the others build on it, either directly or through the decoder. Invalid input never
 * stops a walk: the validator reports at least one bad byte to step over, and the decoder gives
 * U+FFFD with length 1.
 */
#include "node/utf8_text.h"

#include <cstdint>

namespace kivo {
namespace {

// Length of the valid sequence starting at i, or 0 when it is invalid; on
// failure `bad` holds how many bytes form the maximal invalid subpart.
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t len;
  // The bounds apply to the second byte only and are narrowed for four lead bytes: E0 and F0 to
  // shut out overlong forms, ED to shut out surrogates, F4 to stay within U+10FFFF. C0 and C1
  // could only start overlong forms, so they are refused as leads.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return 0;
    const unsigned char t = b(i + k);
    const bool ok = k == 1 ? (t >= lo && t <= hi) : (t >= 0x80 && t <= 0xBF);
    if (!ok) return 0;
    // Counts the bytes accepted so far. For E2 82 41 the 82 fits and the 41 does not, so bad is 2
    // and the 41 is read again as "A".
    bad = k + 1;
  }
  return len;
}

// Decodes the character at i (valid UTF-8 assumed); sets its length.
std::uint32_t code_point_at(std::string_view s, std::size_t i, std::size_t& len) {
  std::size_t bad;
  len = valid_sequence(s, i, bad);
  // Invalid input becomes U+FFFD, which is not white space, so trimming stops there and keeps the
  // byte.
  if (len == 0) {
    len = 1;
    return 0xFFFD;
  }
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
  switch (len) {
    case 1:
      return b(i);
    case 2:
      return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    case 3:
      // The lead byte gives four bits and each following byte six: E3 80 80 becomes 0x3000, the
      // ideographic space.
      return ((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    default:
      return ((b(i) & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
             (b(i + 3) & 0x3F);
  }
}

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string decode_utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t bad;
    const std::size_t len = valid_sequence(s, i, bad);
    if (len > 0) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      // One replacement stands for the whole bad part, which may be several bytes long.
      i += bad;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t bad;
    const std::size_t len = valid_sequence(s, i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t len;
    if (!is_white_space(code_point_at(s, begin, len))) break;
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Going backwards, the last character is found by stepping over continuation bytes to its
    // lead.
    std::size_t start = end - 1;
    while (start > begin && is_continuation(s[start])) --start;
    std::size_t len;
    const std::uint32_t c = code_point_at(s, start, len);
    // The decoded character must end exactly at `end`; a space followed by a stray continuation
    // byte fails this, so both stay.
    if (start + len != end || !is_white_space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string_view utf8_prefix_bytes(std::string_view s, std::size_t max_bytes) {
  if (s.size() <= max_bytes) return s;
  // s[end] is the first byte left out. If it is a continuation byte the cut would split a
  // character, so the end moves back to that character's lead: "aé" cut to 2 bytes gives "a".
  std::size_t end = max_bytes;
  while (end > 0 && is_continuation(s[end])) --end;
  return s.substr(0, end);
}

// Counts code points, not visible characters, and an invalid byte counts as one.
std::string_view utf8_prefix_chars(std::string_view s, std::size_t max_chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < max_chars && i < s.size(); ++n) {
    std::size_t len;
    code_point_at(s, i, len);
    i += len;
  }
  return s.substr(0, i);
}

}  // namespace kivo
