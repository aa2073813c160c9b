/*
 * Supplies the configurable addresses and the update key, starting from compiled-in defaults that
 * environment variables can replace field by field. The result is built on the first call of
 * settings() and then stays fixed, so a variable changed later has no effect.
 */
#include "config/app_config.h"

#include "core/user_dirs.h"

namespace kivo::config {

Settings default_settings() {
  // Filled by position, so the order must follow the fields of Settings; the two adjacent literals
  // join into one key.
  return Settings{
      "https://api.kivo-tek.com",
      "https://player.bilibili.com",
      "https://releases.kivo-tek.com/plugin-manager/latest.json",
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjY0QjRCNTY3QjBGRDI3MgpSV1J5MGc5N1ZrdExz"
      "b1dMQUJnNVFBMVBRZEtjZWZyTXQ1Q25mMFdWZGdVVlp3bjFaalVpckZjaQo=",
  };
}

const Settings& settings() {
  static const Settings s = [] {
    Settings r = default_settings();
    override_from_env(r.api_base_url, "KIVO_API_BASE_URL");
    override_from_env(r.video_player_origin, "KIVO_VIDEO_PLAYER_ORIGIN");
    override_from_env(r.updater_endpoint, "KIVO_UPDATER_ENDPOINT");
    override_from_env(r.updater_pubkey, "KIVO_UPDATER_PUBKEY");
    return r;
  }();
  return s;
}

}  // namespace kivo::config
