/*
 * Builds the folder paths from one root and creates each before returning it, so asking for a
 * subfolder makes the root as well; manager_root_path alone leaves the disk untouched.
 */
#include "commands/data_root.h"

#include <system_error>

namespace kivo {
namespace {

std::filesystem::path created(std::filesystem::path p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p;
}

}  // namespace

std::filesystem::path manager_root_path(const App& app) {
  std::filesystem::path base = app.app_data_dir();
  if (base.empty()) base = ".";
  return base / "KIVO Manager";
}

std::filesystem::path manager_root_dir(const App& app) { return created(manager_root_path(app)); }

std::filesystem::path manager_temp_dir(const App& app) {
  return created(manager_root_dir(app) / "temp");
}

std::filesystem::path downloads_dir(const App& app) {
  return created(manager_root_dir(app) / "downloads");
}

}  // namespace kivo
