/*
 * Splits and re-cases text by walking it in UTF-8 sequences or plain bytes. split_unicode_space
 * and unicode_upper step by utf8_sequence_length, which looks at the lead byte alone and is at
 * least 1, so both loops move forward on malformed input too. The words returned are views into
 * the caller's text and last only as long as it does.
 */
#include "core/text_words.h"

#include <glib.h>

#include <algorithm>

#include "core/utf8_text.h"

namespace kivo {

std::vector<std::string_view> split_unicode_space(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view ch = text.substr(i, utf8_sequence_length(text[i]));
    // A character that trims away to nothing is a separator. In a run of them i equals start after
    // the first, so no empty word is pushed.
    if (trim_unicode_space(ch).empty()) {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + ch.size();
    }
    i += ch.size();
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

std::string unicode_upper(std::string_view text) {
  // One character at a time: GLib applies the Turkish and Lithuanian rules
  // of the process locale (i -> U+0130), and stops at a NUL byte; the
  // Unicode mapping itself needs no context when upper-casing.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // The clamp keeps GLib inside the text when the last lead byte promises more bytes than
    // remain.
    const size_t len = std::min(utf8_sequence_length(text[i]), text.size() - i);
    const char c = text[i];
    if (len == 1 && c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (len == 1) {
      out += c;
    } else {
      gchar* up = g_utf8_strup(text.data() + i, static_cast<gssize>(len));
      out += up ? up : "";
      g_free(up);
    }
    i += len;
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Both sides are folded, and letters only: '[' and '{' also lie 32 apart but must stay
    // different.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::size_t utf8_sequence_length(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace kivo
