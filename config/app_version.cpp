// The application's version alone in this file: a test build of a newer
// version links its own definition of kVersion, and the linker then leaves
// this member of the core library out.
#include "config/app_config.h"

#ifndef KIVO_APP_VERSION
#define KIVO_APP_VERSION "0.2.8"
#endif

namespace kivo::config {
extern const std::string_view kVersion = KIVO_APP_VERSION;
}  // namespace kivo::config
