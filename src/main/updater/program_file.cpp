/*
 * Resolves the /proc/self/exe link once and keeps the result; if the link cannot be read, its own
 * path serves instead.
 */
#include "main/updater/program_file.h"

#include <system_error>

namespace kivo::updater {

const std::filesystem::path& running_program_file() {
  static const std::filesystem::path path = [] {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("/proc/self/exe") : p;
  }();
  return path;
}

}  // namespace kivo::updater
