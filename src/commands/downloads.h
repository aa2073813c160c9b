#pragma once
// Package downloads handed over by the page, stored in the data root's
// downloads folder, and the drag preview image.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"
#include "core/reply.h"
#include "core/json.h"

namespace kivo {

// Letters, digits (any script) and "+-._" kept, everything else one "_";
// at most 200 bytes cut on a character boundary; ".zip" appended unless the
// name ends with ".zip" or ".kivopkg"; "download.zip" for an empty result.
std::string sanitize_download_name(std::string_view name);

// Claims the download of the package `key` (a package id; empty: the file
// name) into `file_name` for `page`; replies {claim, fileName, path}. Fails
// while another download of that package runs. A file another download
// holds leaves this one a file of its own ("pack~1.zip").
Outcome<Json> claim_download(App& app, const std::string& key, const std::string& file_name,
                             std::uint64_t page);

// Appends one chunk (an empty chunk starts the file afresh); replies
// SavedDownload {path, size}. With `resume_at` the existing file is first cut
// to that length (it must hold at least that much) and nothing starts afresh.
// With a claim the claim's file is written (`file_name` must name it);
// without one, only a file no download holds.
Outcome<Json> save_package_chunk(App& app, const std::string& file_name,
                                 const std::vector<std::uint8_t>& data,
                                 std::optional<std::uint64_t> resume_at = std::nullopt,
                                 const std::string& claim = {});

// A whole download moves aside under a name no later claim is given, so the
// install reads it while another download of the package may start; the
// claim ends. Replies {path, sha256}: the new path and, when every byte of
// the file was written through the claim, the file's SHA-256 (64 lower-case
// hexadecimal digits), taken as the pieces were written.
Outcome<Json> finish_download(App& app, const std::string& claim);

// The claim ends and its file stays, for a later resume.
void release_download(App& app, const std::string& claim);

// Deletes a download that can no longer be resumed: the claim's file (and
// the claim ends), or, without a claim, `path` when it lies in the downloads
// folder and no download holds it. A file already gone is no failure.
Status discard_download(App& app, const std::string& claim, const std::string& path);

// Writes a whole package, never over an existing download; replies the path.
Outcome<std::string> save_package_download(const App& app, const std::vector<std::uint8_t>& data,
                                           const std::string& file_name);

// Decodes a PNG data URL into temp/drag-preview.png; replies the path.
Outcome<std::string> save_drag_preview(const App& app, const std::string& data_url);

// Start-up: removes the downloads last written before `before` (a day ago,
// at the caller): a partial download that old is not resumed, and a whole
// one has been installed or given up. The number removed.
std::size_t remove_stale_downloads(const App& app, std::filesystem::file_time_type before);

// Where save_drag_preview writes, as it replies it.
std::string drag_preview_path(const App& app);

}  // namespace kivo
