/*
 * Picks apart a request's text by plain scanning, without decoding escapes. The lines and the
 * token are views into the caller's text, which must outlive them; only the Range value is copied.
 */
#include "bilibili_loopback/request_head.h"

#include "core/text_words.h"
#include "core/utf8_text.h"

namespace kivo::loopback {

std::vector<std::string_view> split_crlf(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = text.find("\r\n");
    if (at == std::string_view::npos) {
      // The rest is kept even when empty, so the result is never empty.
      pieces.push_back(text);
      return pieces;
    }
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 2);
  }
}

std::string_view presented_token(std::string_view query) {
  for (;;) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    if (const auto eq = piece.find('='); eq != std::string_view::npos) {
      // "a&token=x" gives x because "a" has no "=", but "v=1&token=x" gives an empty view.
      return piece.substr(0, eq) == "token" ? piece.substr(eq + 1) : std::string_view();
    }
    if (amp == std::string_view::npos) return {};
    query.remove_prefix(amp + 1);
  }
}

std::optional<std::string> range_header_value(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (ascii_iequals(line.substr(0, colon), "range")) {
      return std::string(trim_unicode_space(line.substr(colon + 1)));
    }
  }
  return std::nullopt;
}

}  // namespace kivo::loopback
