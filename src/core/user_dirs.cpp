/*
 * Reads the environment on each call and treats an empty variable as unset: user_data_dir moves to
 * its next choice, override_from_env keeps value.
 */
#include "core/user_dirs.h"

#include <cstdlib>

namespace kivo {

std::filesystem::path user_data_dir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share";
  return "/tmp";
}

void override_from_env(std::string& value, const char* name) {
  if (const char* v = std::getenv(name); v && *v) value = v;
}

}  // namespace kivo
