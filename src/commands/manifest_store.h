#pragma once
// The install manifest on disk: manifest.json in the data root, guarded by
// manifest.json.bak (the last valid text) and written through
// manifest.json.tmp, a flush and a rename. The text is opaque: the store
// only checks that it is one JSON object.
//
// Every window writes the whole document, so a write must be based on the
// text on disk: a read replies with the text's revision, and a write that
// names a revision is refused when the file has changed since (another
// window wrote it); that window reads again and applies its change anew.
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

// The revision of a manifest text: equal texts, equal revisions.
std::string manifest_revision(std::string_view text);

// The text of the error a write based on an older revision fails with.
inline constexpr std::string_view kManifestChanged = "Manifest changed since it was read";

// The reply: {content (the document's text), recovered, revision}.
Outcome<Json> read_manifest(const App& app);
// An empty `base_revision` writes unconditionally; the reply is the new
// text's revision.
Outcome<std::string> write_manifest(const App& app, const std::string& data,
                                    const std::string& base_revision = {});
bool manifest_exists(const App& app);
std::string get_manifest_path(const App& app);
Status open_manifest_folder(const App& app);

}  // namespace kivo
