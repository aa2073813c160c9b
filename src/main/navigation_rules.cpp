#include "main/navigation_rules.h"

#include "main/bridge_request.h"

namespace kivo {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  return "";
}

}  // namespace

std::optional<std::string> origin_of(std::string_view uri) {
  const auto separator = uri.find("://");
  if (separator == std::string_view::npos || separator == 0) return std::nullopt;
  const std::string scheme = lower_ascii(uri.substr(0, separator));
  std::string_view authority = uri.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // "https://allowed@elsewhere/" is at "elsewhere".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // A colon splits off a port only after the closing bracket: "[::1]" stays whole, while
  // "[::1]:8080" gives "[::1]" and "8080".
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (port.empty()) port = default_port(scheme);
  std::string origin = scheme + "://" + lower_ascii(host);
  if (!port.empty()) origin.append(":").append(port);
  return origin;
}

std::vector<std::string> frame_origins(std::string_view sources) {
  std::vector<std::string> out;
  while (!sources.empty()) {
    const auto start = sources.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    sources.remove_prefix(start);
    const auto end = sources.find(' ');
    // Sources without "://", such as 'self' or a bare "https:", have no origin and add nothing to
    // the list.
    if (auto origin = origin_of(sources.substr(0, end))) out.push_back(std::move(*origin));
    sources.remove_prefix(end == std::string_view::npos ? sources.size() : end);
  }
  return out;
}

bool navigation_may_start(std::string_view uri, const std::vector<std::string>& frame_origins) {
  if (is_app_page(uri) || uri == "about:blank") return true;
  const auto origin = origin_of(uri);
  if (!origin) return false;
  for (const auto& allowed : frame_origins)
    if (*origin == allowed) return true;
  return false;
}

bool main_frame_may_show(std::string_view uri) { return is_app_page(uri) || uri == "about:blank"; }

bool may_open_outside(std::string_view uri) {
  const auto origin = origin_of(uri);
  // Searching back from position 0 can match only at the start, so this is a prefix test.
  return origin && origin->rfind("https://", 0) == 0;
}

}  // namespace kivo
