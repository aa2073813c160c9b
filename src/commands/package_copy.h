#pragma once
// Copying a planned package's files pairwise into place.
#include <optional>
#include <string>
#include <vector>

#include "core/reply.h"
#include "core/json.h"

namespace kivo {

struct CopyFilesResult {
  std::uint64_t copied = 0;
  std::uint64_t skipped = 0;
};
void to_json(Json& j, const CopyFilesResult& r);

// The first failure ends the copy; pairs before it stay copied.
Outcome<CopyFilesResult> copy_package_files(const std::vector<std::string>& sources,
                                            const std::vector<std::string>& targets,
                                            std::optional<bool> overwrite);

}  // namespace kivo
