/*
 * Builds the path of the app's data directory from the environment, treating an empty variable as
 * unset; it creates and checks nothing on disk.
 */
#include "main/app.h"

#include <cstdlib>

#include "config/app_config.h"

namespace kivo {

std::filesystem::path default_app_data_dir() {
  std::filesystem::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::filesystem::path(h) / ".local" / "share";
  } else {
    base = "/tmp";
  }
  return base / std::string(config::kIdentifier);
}

}  // namespace kivo
