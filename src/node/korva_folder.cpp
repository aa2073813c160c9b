/*
 * Picks the data folder: "KORVA+" under a non-empty APPDATA, otherwise under the platform's user
 * directory.
 */
#include "node/korva_folder.h"

#include <cstdlib>

#include "platform/user_dirs.h"

namespace kivo {

std::filesystem::path korva_data_folder() {
  if (const char* a = std::getenv("APPDATA"); a && *a) return std::filesystem::path(a) / "KORVA+";
  return platform::user_data_dir() / "KORVA+";
}

}  // namespace kivo
