/*
 * Checks UTF-8 and converts between it and UTF-16. The check and the conversion to UTF-16 share
 * one strict decoder, so they agree on what is malformed; the check stops at the first fault,
 * while the conversions put U+FFFD in its place and carry on.
 */
#include "main/text_codec.h"

namespace kivo {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken; 0 at a fault
  bool truncated;      // the fault is a sequence cut short by the end
};

// Decodes one code point at `i`. At a fault, `length` is 0 and the caller
// learns how many bytes form the bad sequence through `bad_len`.
Decoded decode_at(std::span<const std::uint8_t> b, std::size_t i, std::size_t& bad_len) {
  // `i` must lie inside the buffer; both callers' loops see to that.
  const std::uint8_t lead = b[i];
  if (lead < 0x80) return {lead, 1, false};
  std::size_t need;
  char32_t cp;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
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
    // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5 upwards
    // (beyond Unicode) are faults of one byte.
    bad_len = 1;
    return {0, 0, false};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= b.size()) {
      bad_len = k;
      return {0, 0, true};
    }
    const std::uint8_t c = b[i + k];
    const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) {
      // The offending byte is not counted, so decoding resumes on it: in E2 82 41 the bad sequence
      // is 2 bytes long and 41 still comes out as "A".
      bad_len = k;
      return {0, 0, false};
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, need + 1, false};
}

// Picks the shortest form for the value. It does not check for surrogates or values above
// U+10FFFF, so callers must not pass them.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8Error::message() const {
  if (!error_len) return "incomplete utf-8 byte sequence from index " + std::to_string(valid_up_to);
  return "invalid utf-8 sequence of " + std::to_string(*error_len) + " bytes from index " +
         std::to_string(valid_up_to);
}

std::optional<Utf8Error> check_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad_len = 0;
    const Decoded d = decode_at(bytes, i, bad_len);
    if (d.length == 0) {
      Utf8Error e{i, std::nullopt};
      // A missing length marks input that merely stops too early, so a caller reading in pieces
      // can tell it from bytes that are wrong whatever follows.
      if (!d.truncated) e.error_len = bad_len;
      return e;
    }
    i += d.length;
  }
  return std::nullopt;
}

std::u16string utf8_to_utf16(std::string_view text) {
  const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(text.data()),
                                        text.size());
  std::u16string out;
  // Enough without regrowth: no sequence yields more units than it has bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < b.size()) {
    std::size_t bad_len = 0;
    const Decoded d = decode_at(b, i, bad_len);
    if (d.length == 0) {
      out += u'\uFFFD';
      i += bad_len;
      continue;
    }
    if (d.code_point >= 0x10000) {
      // U+1F600 leaves 0xF600; its upper ten bits give D83D and its lower ten DE00.
      const char32_t v = d.code_point - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.code_point);
    }
    i += d.length;
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high surrogate counts only with a low one right after it; the pair is joined and the
    // second unit skipped. A lone half falls through to U+FFFD, since UTF-8 cannot carry
    // surrogates.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace kivo
