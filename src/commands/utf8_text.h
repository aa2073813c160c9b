#pragma once
// Text that must be UTF-8 before it goes into JSON: file names and paths
// (Linux allows any bytes in them) and files read as text.
#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// True when the bytes are well-formed UTF-8 (NUL characters included).
bool is_utf8(std::string_view bytes);

// A path as reply text: its bytes with every ill-formed sequence replaced
// by U+FFFD.
std::string path_text(const std::filesystem::path& p);

}  // namespace kivo
