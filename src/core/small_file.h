#pragma once
// Small files read whole and written whole: presets, the one-value records
// (hotkey switch, API token), the manifest's backup copy, the keyboard preset.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace kivo {

// The whole content, or nothing when the file cannot be opened or read.
std::optional<std::string> read_small_file(const std::filesystem::path& path);

// Creates the parent folders, writes the content to a new temporary file in
// the same folder with the given permission bits, syncs it and renames it
// over the path: a failed write (disk full, a kill) leaves the earlier file
// whole and no file at a new path. A link at the path is replaced, not
// followed.
std::error_code write_small_file(const std::filesystem::path& path, std::string_view content,
                                 mode_t mode = 0644);

}  // namespace kivo
