// The version of the program's newer test build: the updater's end-to-end
// test installs this build over a copy of the program.
#include "config/app_config.h"

namespace kivo::config {
extern const std::string_view kVersion = "0.2.9";
}  // namespace kivo::config
