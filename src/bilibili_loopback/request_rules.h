#pragma once
// The video service's conventions: BV ids, media request headers, which
// media addresses may be fetched, and Content-Range totals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bilibili_loopback/http_client.h"

namespace kivo::loopback {

// "BV" and ten ASCII letters or digits, from the first "BV" in the text.
std::optional<std::string> extract_bvid(std::string_view text);

// A media address parsed the way a WHATWG URL parser serialises it: scheme
// and host in lower case, international host names in their ASCII form.
struct MediaUrl {
  std::string scheme;
  std::string host;  // empty when the URL has none
  std::string text;  // the whole URL as serialised
};

// nullopt and `error` filled with the parser's text when it does not parse.
std::optional<MediaUrl> parse_media_url(const std::string& text, std::string& error);

// nullopt when the URL may be fetched, else the refusal.
std::optional<std::string> validate_media_url(const MediaUrl& url,
                                              std::string_view allowed_media_domain);

// A GET request for a media URL on the client, with the video site's
// Referer and Origin headers; the caller adds its Range and sends it.
HttpRequest apply_video_service_headers(const HttpClient& client, const std::string& media_url);

// The total behind the first "/" of a Content-Range value.
std::optional<std::uint64_t> parse_content_range_total(std::string_view value);

}  // namespace kivo::loopback
