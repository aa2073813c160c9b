#pragma once
// The compiled application configuration: identity, the main window and the
// settings whose values are ours to choose (each can be overridden from the
// environment, which the tests and the demo run use).
#include <string>
#include <string_view>

namespace kivo::config {

inline constexpr std::string_view kIdentifier = "com.kivo.plugin-manager";
inline constexpr std::string_view kProductName = "kivotek";
// The application's version, defined in app_version.cpp (the build stamps it;
// a test build links its own definition in place of that one).
extern const std::string_view kVersion;
inline constexpr std::string_view kDevServerUrl = "http://localhost:1420";

#ifdef KIVO_DEVELOPMENT
inline constexpr bool kDevelopment = true;
#else
inline constexpr bool kDevelopment = false;
#endif

struct MainWindowConfig {
  std::string_view label = "main";
  std::string_view url = "index.html";
  std::string_view title = "kivotek";
  int width = 1219;
  int height = 950;
  int min_width = 960;
  // Low enough for a 1280x720 screen at scale 1.25 less a desktop panel.
  int min_height = 540;
  bool visible = false;
  bool transparent = true;
  bool decorations = true;
  bool center = false;
};
inline constexpr MainWindowConfig kMainWindow{};

// Popout windows created at run time; they share the main window's
// permission set.
inline constexpr std::string_view kWindowLabels[] = {
    "main", "kivo-popout-article", "kivo-popout-archive", "kivo-popout-plugin-detail",
    "kivo-popout-admin"};

struct Settings {
  std::string api_base_url;        // the maker's API server origin
  std::string video_player_origin; // the video site's embedded-player origin
  std::string updater_endpoint;    // HTTPS address ending in /latest.json
  std::string updater_pubkey;      // minisign public key, two-line text in Base64
};

// Defaults, each overridable by KIVO_API_BASE_URL, KIVO_VIDEO_PLAYER_ORIGIN,
// KIVO_UPDATER_ENDPOINT and KIVO_UPDATER_PUBKEY.
const Settings& settings();
Settings default_settings();

}  // namespace kivo::config
