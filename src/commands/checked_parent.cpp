#include "commands/checked_parent.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "commands/path_commands.h"
#include "commands/path_containment.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The next folder below `at`, never through a link.
std::error_code open_step(const UniqueFd& at, const std::string& name, bool create_missing,
                          UniqueFd& out) {
  out = UniqueFd(::openat(at.get(), name.c_str(), kFolderFlags));
  if (out.get() >= 0) return {};
  if (errno != ENOENT || !create_missing) return last_error();
  if (::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return last_error();
  out = UniqueFd(::openat(at.get(), name.c_str(), kFolderFlags));
  return out.get() >= 0 ? std::error_code{} : last_error();
}

// Opens `real_folder` (links already resolved) by walking down from the
// place that holds `real_checked`, which is the folder or a path inside it.
std::error_code walk_from_place(const FilePlaces& places, const fs::path& real_checked,
                                const fs::path& real_folder, bool create_missing,
                                UniqueFd& out) {
  const auto place = real_place_holding(places, real_checked);
  if (!place) return std::make_error_code(std::errc::permission_denied);
  // The place itself was set by the user or is one of our own folders:
  // its links are followed once, as the check did.
  UniqueFd at(::open(place->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.get() < 0) return last_error();
  const auto base = path_components(place->native());
  const auto parts = path_components(real_folder.native());
  if (parts.size() < base.size()) return std::make_error_code(std::errc::permission_denied);
  for (std::size_t i = base.size(); i < parts.size(); ++i) {
    UniqueFd next;
    if (auto ec = open_step(at, parts[i], create_missing, next)) return ec;
    at = std::move(next);
  }
  out = std::move(at);
  return {};
}

}  // namespace

std::error_code open_checked_parent(const FilePlaces& places, const std::string& path,
                                    bool create_missing, CheckedParent& out) {
  const auto parts = path_components(path);
  if (parts.empty() || parts.back() == "/" || parts.back() == "..")
    return std::make_error_code(std::errc::invalid_argument);
  const fs::path real_parent = resolve_links(lexical_parent(path), true);
  out.name = parts.back();
  return walk_from_place(places, real_parent / out.name, real_parent, create_missing, out.folder);
}

std::error_code open_checked_folder(const FilePlaces& places, const std::string& path,
                                    bool create_missing, UniqueFd& out) {
  if (path.empty()) return std::make_error_code(std::errc::invalid_argument);
  const fs::path real = resolve_links(path, true);
  return walk_from_place(places, real, real, create_missing, out);
}

}  // namespace kivo
