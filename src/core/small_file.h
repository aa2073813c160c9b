#pragma once
// The KORVA+ folder's one-value records (hotkey switch, API token) and the
// keyboard preset: read whole, written whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace kivo {

// The whole content, or nothing when the file cannot be opened or read.
std::optional<std::string> read_small_file(const std::filesystem::path& path);

// Creates the parent folders, then creates or truncates the file with the
// given permission bits (applied to an existing file too) and writes it.
std::error_code write_small_file(const std::filesystem::path& path, std::string_view content,
                                 mode_t mode = 0644);

}  // namespace kivo
