#pragma once
// Unpacking a plugin package into a fresh folder under <data root>/temp,
// refusing archives that could harm the machine, and the package's own
// metadata file.
#include <string>

#include "core/app.h"
#include "core/reply.h"

namespace kivo {

// Replies the extraction folder as built (not canonical).
Outcome<std::string> extract_package(App& app, const std::string& package_path);

// The raw text of <temp_dir>/kivo-package.json.
Outcome<std::string> read_package_manifest(const std::string& temp_dir);

// Removes an extraction folder; only folders strictly inside <data root>/temp.
Status cleanup_temp_package(App& app, const std::string& temp_dir);

}  // namespace kivo
