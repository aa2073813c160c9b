#pragma once
// The release manifest the updater reads (latest.json) and what it means for
// the running version:
//   {"version": "0.3.0", "notes": "...", "pub_date": "2026-01-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<Base64 of the .minisig>"}}}
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::updater {

// The build this program is, as release manifests name it.
inline constexpr std::string_view kPlatform = "linux-x86_64";

struct ReleaseArtifact {
  std::string url;
  std::string signature;  // the minisign signature file's text, Base64-encoded
};

struct ReleaseManifest {
  std::string version;
  std::optional<std::string> notes;
  std::string pub_date;  // as given; may be empty
  std::map<std::string, ReleaseArtifact, std::less<>> platforms;
};

// nullopt with `error` filled when the text is not a usable manifest.
std::optional<ReleaseManifest> parse_release_manifest(std::string_view text, std::string& error);

// A version's numeric parts: "v1.2.10" -> {1, 2, 10}. A pre-release or build
// suffix ("-beta.1", "+abc") is dropped. nullopt when a part is not a number.
std::optional<std::vector<std::uint64_t>> version_parts(std::string_view version);

// Compares by numeric parts; missing parts count as 0 ("1.2" == "1.2.0").
// Both must be valid versions.
int compare_versions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

// What a manifest offers the running version.
struct UpdateOffer {
  enum Kind { none, update, refused } kind = none;
  std::string version;
  std::optional<std::string> notes;
  std::string pub_date;
  ReleaseArtifact artifact;
  std::string error;
};

// A newer version with a build for `platform` is an update; the same or an
// older version is none; a newer version without that build is refused.
UpdateOffer evaluate_release(const ReleaseManifest& manifest, std::string_view current_version,
                             std::string_view platform = kPlatform);

}  // namespace kivo::updater
