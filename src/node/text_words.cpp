/*
 * Text helpers for UTF-8: splitting at Unicode white space, changing case, and sizing a character
 * from its first byte.
 */
#include "node/text_words.h"

#include <glib.h>

#include "node/utf8_text.h"

namespace kivo {

// The words are views into `text`, which must outlive them. Runs of spaces give no empty words: "
// a  b" yields "a" and "b".
std::vector<std::string_view> split_unicode_space(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view ch = text.substr(i, utf8_sequence_length(text[i]));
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
  // GLib allocates the result, so it is copied and freed here. Its length may differ from the
  // input's, as when "ß" becomes "SS".
  gchar* up = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
  std::string out(up ? up : "");
  g_free(up);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Only the lead byte is examined. A stray continuation byte gives 1, so a walk over the text still
// advances.
std::size_t utf8_sequence_length(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace kivo
