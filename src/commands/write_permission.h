#pragma once
// Whether a folder can be written to, by writing and removing a probe file.
#include <string>

#include "core/json.h"

namespace kivo {

// WritePermissionResult {status, message}: "missing", "writable" or
// "no_write_permission". Never fails.
Json test_write_permission(const std::string& path);

}  // namespace kivo
