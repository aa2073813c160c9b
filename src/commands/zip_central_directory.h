#pragma once
// The entry names exactly as the central directory stores them. libzip turns
// a NUL byte in a name into a space; the safety rules must still see it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct CentralDirectoryName {
  std::string bytes;  // raw, NUL bytes kept
  bool utf8 = false;  // general-purpose flag bit 11
};

// Reads the names in directory order from the archive open on `fd` (not
// moved). nullopt when the directory cannot be located or walked.
std::optional<std::vector<CentralDirectoryName>> read_central_directory_names(int fd);

}  // namespace kivo
