/*
 * Fills the settings from fixed defaults, then lets environment variables replace single fields;
 * the time-outs keep the values their declaration gives them.
 */
#include "bilibili_loopback/loopback_settings.h"

#include <sstream>

#include "core/user_dirs.h"

namespace kivo::loopback {

LoopbackSettings default_loopback_settings() {
  LoopbackSettings s;
  s.video_api_origin = "https://api.bilibili.com";
  s.video_site_origin = "https://www.bilibili.com";
  s.allowed_media_domain = "bilivideo.com";
  return s;
}

LoopbackSettings loopback_settings() {
  LoopbackSettings s = default_loopback_settings();
  override_from_env(s.video_api_origin, "KIVO_VIDEO_API_ORIGIN");
  override_from_env(s.video_site_origin, "KIVO_VIDEO_SITE_ORIGIN");
  override_from_env(s.allowed_media_domain, "KIVO_ALLOWED_MEDIA_DOMAIN");
#ifdef KIVO_DEVELOPMENT
  // Trusting another CA or rerouting hosts is for the stand-in site only.
  override_from_env(s.ca_file, "KIVO_VIDEO_CA_FILE");
  std::string resolve;
  override_from_env(resolve, "KIVO_VIDEO_RESOLVE");
  std::istringstream entries(resolve);
  // Splits at commas and drops empty pieces: "x,,y" adds the two entries x and y, and an empty
  // text adds none.
  for (std::string entry; std::getline(entries, entry, ',');) {
    if (!entry.empty()) s.resolve.push_back(entry);
  }
#endif
  return s;
}

}  // namespace kivo::loopback
