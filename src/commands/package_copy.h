#pragma once
// Copying a planned package's files pairwise into place.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "core/reply.h"
#include "core/json.h"

namespace kivo {

struct CopyFilesResult {
  std::uint64_t copied = 0;
  std::uint64_t skipped = 0;
  // The pair the copy stopped at (pairs before it stay copied, it is as it
  // was, later ones untouched) and why; the page rolls back by this index.
  std::optional<std::uint64_t> failed_at;
  std::string error;
};
void to_json(Json& j, const CopyFilesResult& r);

// Copies all of `from` to `to`; `expected` is the source's size. A write
// that fails reports the system's error (a full disk is "No space left on
// device"); a source that ends early or grows is an I/O error.
std::error_code copy_contents(int from, int to, std::uintmax_t expected);

// Where a target's bytes are written before they are renamed over it.
std::filesystem::path partial_copy_path(const std::filesystem::path& target);

// Copies one file through its partial copy; on failure the target is
// unchanged and the partial copy removed.
std::error_code copy_one_file(const std::filesystem::path& source,
                              const std::filesystem::path& target);

// The first failing pair ends the copy and is named in the reply (failed_at);
// pairs before it stay copied, the failing pair's target is as it was. Only a
// failure before any pair (the counts differ) fails the command.
Outcome<CopyFilesResult> copy_package_files(const std::vector<std::string>& sources,
                                            const std::vector<std::string>& targets,
                                            std::optional<bool> overwrite);

}  // namespace kivo
