#include "commands/package_copy.h"

#include <filesystem>

#include "commands/file_ops.h"
#include "commands/path_commands.h"

namespace kivo {
namespace fs = std::filesystem;

void to_json(Json& j, const CopyFilesResult& r) {
  j = Json::object();
  j["copied"] = r.copied;
  j["skipped"] = r.skipped;
}

Outcome<CopyFilesResult> copy_package_files(const std::vector<std::string>& sources,
                                            const std::vector<std::string>& targets,
                                            std::optional<bool> overwrite) {
  using Result = Outcome<CopyFilesResult>;
  if (sources.size() != targets.size())
    return Result::fail("Source and target path counts must match");
  CopyFilesResult result;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const fs::path source = sources[i];
    const fs::path target = targets[i];
    if (!path_exists(source)) return Result::fail("Source file does not exist: " + sources[i]);
    if (path_exists(target) && !overwrite.value_or(false)) {
      ++result.skipped;
      continue;
    }
    std::error_code ec;
    // Taken from the text: "x/" names x, whose parent is the folder to make.
    if (const std::string parent = lexical_parent(targets[i]); !parent.empty())
      fs::create_directories(parent, ec);
    if (ec) return Result::fail("Failed to create target dir: " + ec.message());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
      return Result::fail("Failed to copy " + sources[i] + " -> " + targets[i] + ": " +
                          ec.message());
    ++result.copied;
  }
  return result;
}

}  // namespace kivo
