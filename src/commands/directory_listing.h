#pragma once
// One folder's entries for the install engine, the discovery scan and the
// external drop: folders first, then by name bytes.
#include <string>

#include "core/reply.h"
#include "core/json.h"

namespace kivo {

// A list of DirListingEntry {name, path, is_dir, is_symlink, size}; all or
// nothing.
Outcome<Json> read_directory(const std::string& path);

}  // namespace kivo
