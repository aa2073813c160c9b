#include "commands/utf8_text.h"

#include <glib.h>

namespace kivo {

bool is_utf8(std::string_view bytes) {
  // GLib stops at NUL, which is a valid character: check between NULs.
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t nul = bytes.find('\0', start);
    std::size_t end = nul == std::string_view::npos ? bytes.size() : nul;
    if (end > start && !g_utf8_validate_len(bytes.data() + start, end - start, nullptr))
      return false;
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  return true;
}

std::string path_text(const std::filesystem::path& p) {
  // Linux paths hold no NUL, so GLib's repair (which stops at NUL) fits.
  const std::string& bytes = p.native();
  if (is_utf8(bytes)) return bytes;
  gchar* fixed = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

}  // namespace kivo
