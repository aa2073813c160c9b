/*
 * Checks and converts text one character at a time. The UTF-8 side walks with utf8_char_at and
 * moves on by the length it reports, also past faults; check_utf8 stops at the first fault, while
 * utf8_to_utf16 carries on. The UTF-16 side joins surrogate pairs itself and encodes through
 * append_utf8.
 */
#include "core/text_codec.h"

#include "core/utf8_text.h"

namespace kivo {
namespace {

// The lead byte's high bits give the length and each later byte carries six bits: U+20AC becomes
// E2 82 AC. Nothing is range-checked here, so utf16_to_utf8 must replace lone surrogates first.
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
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Char c = utf8_char_at(text, i);
    if (!c.valid) {
      Utf8Error e{i, std::nullopt};
      // Leaving error_len empty for a cut-off sequence is what makes message() choose the
      // "incomplete" wording.
      if (!c.cut_short) e.error_len = c.length;
      return e;
    }
    i += c.length;
  }
  return std::nullopt;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Char c = utf8_char_at(text, i);  // a fault reads as U+FFFD
    if (c.code_point >= 0x10000) {
      // U+1F600 leaves 0xF600: the top bits 0x3D give D83D and the low ten bits 0x200 give DE00.
      const char32_t v = c.code_point - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(c.code_point);
    }
    i += c.length;
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The reverse sum: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low half is used up; without this step it would be read again as unpaired and add a
      // U+FFFD.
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
