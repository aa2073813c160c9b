/*
 * Holds the checks and conversions for video ids, media URLs and the headers around a media fetch.
 * A URL is first parsed into a normal form, with scheme and host in lower case and the host in
 * ASCII, and validate_media_url then compares those parts as plain text. It must therefore be
 * given a parsed MediaUrl, not raw parts.
 */
#include "bilibili_loopback/request_rules.h"

#include <curl/curl.h>
#include <unicode/uidna.h>

#include <memory>

#include "core/text_words.h"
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

// libcurl allocates the part, so it is copied and released through curl_free. A missing part and a
// failed read both give nullopt.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlFree> owned(raw);
  return std::string(raw);
}

// A host name in its ASCII form after UTS #46, as the WHATWG URL Standard's
// "domain to ASCII" does it (hyphen positions are not checked there).
std::optional<std::string> domain_to_ascii(const std::string& host) {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(
      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
  if (U_FAILURE(status)) return std::nullopt;
  // If this room is too small, ICU reports an overflow as a failure status and the host is
  // refused, so the resize below never exceeds what was written.
  std::string out(host.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length =
      uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), out.data(),
                             static_cast<int32_t>(out.size()), &info, &status);
  uidna_close(idna);
  constexpr uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                               UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                               UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  if (U_FAILURE(status) || (info.errors & ~ignored) != 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

// Only the first "BV" is tried, and a longer run is cut: "xBV1234567890abc" gives "BV1234567890".
// If fewer than 12 letters and digits follow in a row, counting the "BV", a later "BV" is not
// looked at.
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
  // The flag lets schemes unknown to libcurl parse too, so that validate_media_url can refuse them
  // with its own HTTPS message.
  const CURLUcode rc =
      curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    error = curl_url_strerror(rc);
    return std::nullopt;
  }
  MediaUrl out;
  out.scheme = ascii_lower(url_part(url.get(), CURLUPART_SCHEME).value_or(""));
  // Hosts compare in their serialised form: ASCII, lower case.
  if (auto host = url_part(url.get(), CURLUPART_HOST)) {
    if (!is_ascii(*host)) {
      host = domain_to_ascii(*host);
      if (!host) {
        error = "invalid international domain name";
        return std::nullopt;
      }
    }
    out.host = ascii_lower(*host);
    // Writes the normalised host back so that the text read out below names the host that gets
    // checked.
    curl_url_set(url.get(), CURLUPART_HOST, out.host.c_str(), 0);
  }
  curl_url_set(url.get(), CURLUPART_SCHEME, out.scheme.c_str(), CURLU_NON_SUPPORT_SCHEME);
  out.text = url_part(url.get(), CURLUPART_URL).value_or(text);
  return out;
}

// An empty result means the URL is allowed; otherwise it is the refusal's text.
std::optional<std::string> validate_media_url(const MediaUrl& url,
                                              std::string_view allowed_media_domain) {
  if (url.scheme != "https") return "Bilibili media URL must use HTTPS";
  if (url.host.empty()) return "Bilibili media URL has no host";
  // The domain itself, or a name that ends with "." and the domain.
  const std::string_view host = url.host;
  const std::size_t n = allowed_media_domain.size();
  // With "bilivideo.com" (13 characters), "a.bilivideo.com" has its dot at 15 - 13 - 1 = 1 and
  // passes, while "xbilivideo.com" has an x at 0 and fails. The size test keeps that index from
  // wrapping.
  const bool allowed = host == allowed_media_domain ||
                       (host.size() > n && host.ends_with(allowed_media_domain) &&
                        host[host.size() - n - 1] == '.');
  if (!allowed) return "Bilibili media host is not allowed: " + url.host;
  return std::nullopt;
}

// Does not check the URL. The site origin is stored without a final slash, which Referer needs
// added and Origin must not have.
HttpRequest apply_video_service_headers(const HttpClient& client, const std::string& media_url) {
  const std::string& site = client.settings().video_site_origin;
  return HttpRequest{media_url, {"Referer: " + site + "/", "Origin: " + site}};
}

// "bytes 0-1023/5000" gives 5000; the part before the slash is not examined.
std::optional<std::uint64_t> parse_content_range_total(std::string_view value) {
  const auto slash = value.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return parse_decimal_u64(value.substr(slash + 1));
}

}  // namespace kivo::loopback
