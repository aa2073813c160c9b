#pragma once
// Where the video service lives and how its HTTP client behaves. The product
// uses the real site's addresses; the tests and the demo run point them at a
// stand-in site.
#include <chrono>
#include <string>
#include <vector>

namespace kivo::loopback {

struct LoopbackSettings {
  std::string video_api_origin;      // https://host of the player API, no final slash
  std::string video_site_origin;     // https://host of the video site, no final slash
  std::string allowed_media_domain;  // media hosts must be this domain or below it
  std::chrono::milliseconds connect_timeout{8000};
  std::chrono::milliseconds total_timeout{30000};

  // Test hooks, empty in the product: a CA bundle trusted instead of the
  // system's, and "host:port:address" entries that bypass DNS.
  std::string ca_file;
  std::vector<std::string> resolve;
};

LoopbackSettings default_loopback_settings();

// The defaults with overrides from the environment: KIVO_VIDEO_API_ORIGIN,
// KIVO_VIDEO_SITE_ORIGIN and KIVO_ALLOWED_MEDIA_DOMAIN; development builds
// also read KIVO_VIDEO_CA_FILE and KIVO_VIDEO_RESOLVE (comma-separated).
LoopbackSettings loopback_settings();

}  // namespace kivo::loopback
