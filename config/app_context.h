#pragma once
// The configuration the program starts from, built once at start on a
// thread of its own with an 8 MiB stack.
#include <string>
#include <vector>

#include "config/app_config.h"

namespace kivo::config {

struct AppContext {
  std::string product_name;
  std::string version;
  MainWindowConfig main_window;
  Settings settings;
  std::vector<std::string> window_labels;  // the windows the capability covers
  std::vector<std::string> shared_script_hashes;
  std::vector<std::string> index_script_hashes;
  std::size_t asset_count = 0;
};

// Builds the context; fails (returns false, with a reason) when the
// embedded page is unusable.
bool build_app_context(AppContext& out, std::string& reason);

// Builds it on the dedicated thread. Exits the program when the thread
// can't be started ("unable to create thread with 8MiB stack") or the
// build fails (exit code 101).
AppContext load_app_context();

}  // namespace kivo::config
