#pragma once
// The data root "KIVO Manager" under the per-application data folder
// ($XDG_DATA_HOME/com.kivo.plugin-manager through App::app_data_dir(); the
// working folder "." when there is none), and its subfolders. Nothing is cached: each call recomputes the path and
// creates the folder with its parents (a failure is left for the caller's
// next file operation to report).
#include <filesystem>

#include "core/app.h"

namespace kivo {

std::filesystem::path manager_root_dir(const App& app);
std::filesystem::path manager_root_path(const App& app);  // the same, not created
std::filesystem::path manager_temp_dir(const App& app);   // <root>/temp
std::filesystem::path downloads_dir(const App& app);      // <root>/downloads

}  // namespace kivo
