#include "node/foreground_gate.h"

#include <string>
#include <string_view>

#include "core/text_words.h"

namespace kivo {
namespace {

// The longest prefix of UTF-8 text that fits in `units` UTF-16 code units;
// the system reads titles into a buffer of that size.
std::string_view first_utf16_units(std::string_view text, size_t units) {
  size_t used = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = utf8_sequence_length(text[i]);
    const size_t need = len == 4 ? 2 : 1;
    if (used + need > units) break;
    used += need;
    i += len;
  }
  return text.substr(0, std::min(i, text.size()));
}

bool contains_folded(std::string_view haystack, std::string_view needle) {
  return ascii_lower(haystack).find(needle) != std::string::npos;
}

}  // namespace

bool window_passes_gate(const std::optional<platform::ForegroundWindow>& window) {
  if (!window) return false;
  if (window->own_process) return true;
  if (contains_folded(first_utf16_units(window->title, 255), "davinci resolve")) return true;
  return contains_folded(first_utf16_units(window->class_name, 255), "resolve");
}

bool is_resolve_foreground() { return window_passes_gate(platform::foreground_window()); }

}  // namespace kivo
