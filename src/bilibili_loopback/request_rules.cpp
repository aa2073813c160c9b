#include "bilibili_loopback/request_rules.h"

#include <curl/curl.h>

#include <memory>

#include "bilibili_loopback/ascii.h"
#include "bilibili_loopback/byte_ranges.h"

namespace kivo::loopback {
namespace {

bool ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlFree {
  void operator()(char* p) const { curl_free(p); }
};

std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlFree> owned(raw);
  return std::string(raw);
}

}  // namespace

std::optional<std::string> extract_bvid(std::string_view text) {
  const auto start = text.find("BV");
  if (start == std::string_view::npos) return std::nullopt;
  constexpr std::size_t id_length = 12;
  std::size_t taken = 0;
  while (taken < id_length && start + taken < text.size() && ascii_alnum(text[start + taken])) {
    ++taken;
  }
  if (taken != id_length) return std::nullopt;
  return std::string(text.substr(start, id_length));
}

std::optional<MediaUrl> parse_media_url(const std::string& text, std::string& error) {
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
  if (!url) {
    error = "out of memory";
    return std::nullopt;
  }
  const CURLUcode rc =
      curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    error = curl_url_strerror(rc);
    return std::nullopt;
  }
  MediaUrl out;
  out.scheme = ascii_lower(url_part(url.get(), CURLUPART_SCHEME).value_or(""));
  // Hosts compare in their serialised form: ASCII, lower case.
  auto host = url_part(url.get(), CURLUPART_HOST, CURLU_PUNYCODE);
  if (!host) host = url_part(url.get(), CURLUPART_HOST);
  if (host) {
    out.host = ascii_lower(*host);
    curl_url_set(url.get(), CURLUPART_HOST, out.host.c_str(), 0);
  }
  curl_url_set(url.get(), CURLUPART_SCHEME, out.scheme.c_str(), CURLU_NON_SUPPORT_SCHEME);
  out.text = url_part(url.get(), CURLUPART_URL).value_or(text);
  return out;
}

std::optional<std::string> validate_media_url(const MediaUrl& url,
                                              std::string_view allowed_media_domain) {
  if (url.scheme != "https") return "Bilibili media URL must use HTTPS";
  if (url.host.empty()) return "Bilibili media URL has no host";
  const bool allowed = url.host == allowed_media_domain ||
                       std::string_view(url.host).ends_with("." + std::string(allowed_media_domain));
  if (!allowed) return "Bilibili media host is not allowed: " + url.host;
  return std::nullopt;
}

HttpRequest apply_video_service_headers(const HttpClient& client, const std::string& media_url) {
  const std::string& site = client.settings().video_site_origin;
  return HttpRequest{media_url, {"Referer: " + site + "/", "Origin: " + site}};
}

std::optional<std::uint64_t> parse_content_range_total(std::string_view value) {
  const auto slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return parse_decimal_u64(value.substr(slash + 1));
}

}  // namespace kivo::loopback
