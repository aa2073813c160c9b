#pragma once
// The install manifest on disk: manifest.json in the data root, guarded by
// manifest.json.bak (the last valid text) and written through
// manifest.json.tmp, a flush and a rename. The text is opaque: the store
// only checks that it is one JSON object.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/app.h"
#include "core/reply.h"

namespace kivo {

struct ManifestPaths {
  std::filesystem::path manifest;  // P
  std::filesystem::path backup;    // P + ".bak"
  std::filesystem::path temp;      // P with the extension "json.tmp"
};

// Computes the paths afresh (and so recreates a missing data root).
ManifestPaths manifest_paths(const App& app);

// The whole text is one JSON value, whitespace around it allowed, and that
// value is an object.
bool is_manifest_text(std::string_view text);

// The reply text: compact JSON of {content, recovered}.
Outcome<std::string> read_manifest(const App& app);
Status write_manifest(const App& app, const std::string& data);
bool manifest_exists(const App& app);
std::string get_manifest_path(const App& app);
Status open_manifest_folder(const App& app);

}  // namespace kivo
