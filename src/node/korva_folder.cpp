#include "node/korva_folder.h"

#include <cstdlib>

namespace kivo {

std::filesystem::path korva_data_folder() {
  std::filesystem::path base;
  if (const char* a = std::getenv("APPDATA"); a && *a) {
    base = a;
  } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::filesystem::path(h) / ".local" / "share";
  } else {
    base = "/tmp";
  }
  return base / "KORVA+";
}

}  // namespace kivo
