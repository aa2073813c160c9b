#pragma once
// Text that must be UTF-8 before it goes into JSON: file names and paths
// (Linux allows any bytes in them) and files read as text.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/utf8_text.h"  // is_valid_utf8, decode_utf8_lossy

namespace kivo {

// A path as reply text: its bytes with every ill-formed sequence replaced
// by U+FFFD.
std::string path_text(const std::filesystem::path& p);

}  // namespace kivo
