#pragma once
// File-system steps shared by the file commands, each reporting the
// system's error instead of throwing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kivo {

// A path exists when its attributes can be read, following links; any
// failure (missing, denied, broken link) counts as absent.
bool path_exists(const std::filesystem::path& p);
bool is_folder(const std::filesystem::path& p);
bool is_file(const std::filesystem::path& p);

// Reads the whole file.
std::error_code read_whole_file(const std::filesystem::path& p, std::string& out);

// Creates the file or truncates it, then writes all bytes. The parent
// folder is not created. With `sync` the data is flushed to disk before
// the file is closed. Without `follow_last_link` a link at the path is not
// written through: the open fails ("Too many levels of symbolic links").
std::error_code write_whole_file(const std::filesystem::path& p, std::string_view bytes,
                                 bool sync = false, bool follow_last_link = true);

// Creates the folder with all missing parents; a folder already there is
// success, and so is an empty path (nothing to create, as for ".").
std::error_code create_folder_tree(const std::filesystem::path& p);

// Removes a folder tree; links inside it are removed as links. A path that
// is not a folder (following links) fails with "Not a directory"; a link to
// a folder is removed as a link.
std::error_code remove_folder_tree(const std::filesystem::path& p);

// Milliseconds since 1970 for generated names; 0 when the clock reads earlier.
std::uint64_t unix_millis();

}  // namespace kivo
