/*
 * Reads the environment afresh on each call, counts an empty APPDATA as unset and creates nothing.
 */
#include "core/korva_folder.h"

#include <cstdlib>

#include "core/user_dirs.h"

namespace kivo {

std::filesystem::path korva_data_folder() {
  if (const char* a = std::getenv("APPDATA"); a && *a) return std::filesystem::path(a) / "KORVA+";
  return user_data_dir() / "KORVA+";
}

}  // namespace kivo
