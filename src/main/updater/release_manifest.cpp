/*
 * Reads a release manifest from JSON and decides whether it offers the running program an update.
 * parse_release_manifest checks the fields and gathers the usable platform builds;
 * evaluate_release then compares the versions by their numeric parts and picks the build for one
 * platform. A field of the wrong type at the top level rejects the manifest if it is one the
 * parser reads, while an unusable platform entry is just left out.
 */
#include "main/updater/release_manifest.h"

#include <charconv>

#include "core/json.h"

namespace kivo::updater {
namespace {

// nullopt alone is ambiguous: an optional field that is absent or null leaves `error` untouched,
// while a wrong type fills it. Callers must therefore pass an empty `error` and test it
// afterwards.
std::optional<std::string> text_field(const Json& object, const char* key, bool required,
                                      std::string& error) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) error = std::string("the release manifest has no \"") + key + "\"";
    return std::nullopt;
  }
  if (!it->is_string()) {
    error = std::string("the release manifest's \"") + key + "\" is not a text";
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

std::optional<ReleaseManifest> parse_release_manifest(std::string_view text, std::string& error) {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the release manifest is not a JSON object";
    return std::nullopt;
  }
  ReleaseManifest m;
  auto version = text_field(doc, "version", true, error);
  if (!version) return std::nullopt;
  if (!version_parts(*version)) {
    error = "the release manifest's version \"" + *version + "\" is not a version number";
    return std::nullopt;
  }
  m.version = *version;
  m.notes = text_field(doc, "notes", false, error);
  if (!error.empty()) return std::nullopt;
  m.pub_date = text_field(doc, "pub_date", false, error).value_or("");
  if (!error.empty()) return std::nullopt;
  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) {
    error = "the release manifest has no \"platforms\"";
    return std::nullopt;
  }
  for (const auto& [name, entry] : platforms->items()) {
    if (!entry.is_object()) continue;
    auto url = entry.find("url");
    auto sig = entry.find("signature");
    // A platform entry we cannot use is treated as absent.
    if (url == entry.end() || !url->is_string() || sig == entry.end() || !sig->is_string())
      continue;
    m.platforms[name] = ReleaseArtifact{url->get<std::string>(), sig->get<std::string>()};
  }
  return m;
}

std::optional<std::vector<std::uint64_t>> version_parts(std::string_view version) {
  if (!version.empty() && (version.front() == 'v' || version.front() == 'V'))
    version.remove_prefix(1);
  // The suffix goes before the split, or the dot in "1.2.0-beta.1" would start another part. That
  // version and "1.2.0" therefore compare as equal.
  version = version.substr(0, version.find_first_of("-+"));
  if (version.empty()) return std::nullopt;
  std::vector<std::uint64_t> parts;
  while (true) {
    const auto dot = version.find('.');
    const auto part = version.substr(0, dot);
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // from_chars stops at the first non-digit and reports overflow, so "1.2x", "1..2", "1." and a
    // part too large for 64 bits are all refused.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    parts.push_back(n);
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return parts;
}

int compare_versions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // Parts are compared as numbers: {1, 10} against {1, 9} gives 1, although "10" sorts before
    // "9" as text.
    const auto x = i < a.size() ? a[i] : 0;
    const auto y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

UpdateOffer evaluate_release(const ReleaseManifest& manifest, std::string_view current_version,
                             std::string_view platform) {
  UpdateOffer offer;
  const auto current = version_parts(current_version);
  const auto offered = version_parts(manifest.version);
  if (!current || !offered) {
    offer.kind = UpdateOffer::refused;
    offer.error = "cannot compare the versions " + std::string(current_version) + " and " +
                  manifest.version;
    return offer;
  }
  // Returns the default offer, kind none with empty fields. Testing this before the platform means
  // a missing build matters only for a newer release.
  if (compare_versions(*offered, *current) <= 0) return offer;
  auto it = manifest.platforms.find(platform);
  if (it == manifest.platforms.end()) {
    offer.kind = UpdateOffer::refused;
    offer.error = "the release " + manifest.version + " has no build for " + std::string(platform);
    return offer;
  }
  offer.kind = UpdateOffer::update;
  offer.version = manifest.version;
  offer.notes = manifest.notes;
  offer.pub_date = manifest.pub_date;
  offer.artifact = it->second;
  return offer;
}

}  // namespace kivo::updater
