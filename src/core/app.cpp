/*
 * Builds the default data folder by appending the configured identifier to user_data_dir().
 */
#include "core/app.h"

#include "config/app_config.h"
#include "core/user_dirs.h"

namespace kivo {

std::filesystem::path default_app_data_dir() {
  return user_data_dir() / std::string(config::kIdentifier);
}

}  // namespace kivo
