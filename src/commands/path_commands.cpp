#include "commands/path_commands.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "commands/file_ops.h"
#include "commands/path_containment.h"
#include "commands/resolve_roots.h"
#include "commands/save_choices.h"
#include "core/logger.h"
#include "core/path_text.h"
#include "platform/file_manager.h"
#include "platform/trash.h"

namespace kivo {
namespace fs = std::filesystem;

Status create_folder(const std::string& path) {
  if (auto ec = create_folder_tree(path))
    return Status::fail("Failed to create folder " + path + ": " + ec.message());
  return Status::success();
}

Status delete_file(const std::string& path) {
  if (!path_exists(path)) return Status::success();
  if (!is_file(path)) return Status::fail("Path is not a file: " + path);
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return Status::fail("Failed to delete file " + path + ": " + ec.message());
  return Status::success();
}

Status rename_file(const std::string& source, const std::string& dest) {
  if (!path_exists(source)) return Status::fail("Source path does not exist: " + source);
  std::error_code ec;
  // Taken from the text: "a/b/" names b, whose parent is a.
  const std::string parent = lexical_parent(dest);
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec)
      return Status::fail("Failed to create destination parent directory " + parent + ": " +
                          ec.message());
  }
  // A file replaces a file; a folder never replaces anything (POSIX would
  // silently replace an empty folder).
  if (fs::is_directory(fs::symlink_status(source, ec)) && fs::exists(fs::symlink_status(dest, ec)))
    ec = std::make_error_code(std::errc::file_exists);
  else
    fs::rename(source, dest, ec);
  if (ec) return Status::fail("Failed to rename/move " + source + " -> " + dest + ": " + ec.message());
  return Status::success();
}

Status open_folder(const std::string& path) {
  std::string error;
  if (is_file(path)) {
    std::string folder = lexical_parent(path);
    if (!platform::open_in_file_manager(folder, error))
      return Status::fail("Failed to reveal file: " + error);
    return Status::success();
  }
  if (!platform::open_in_file_manager(path, error))
    return Status::fail("Failed to open folder: " + error);
  return Status::success();
}

std::string lexical_parent(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return "";  // "" or "/"
  const std::size_t slash = path.rfind('/', end);
  if (slash == std::string::npos) return ".";
  const std::size_t keep = path.find_last_not_of('/', slash);
  return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

Status reveal_files(const std::vector<std::string>& paths) {
  std::set<std::string> opened;
  for (const auto& path : paths) {
    const std::string parent = lexical_parent(path);
    if (parent.empty() || !opened.insert(parent).second) continue;
    std::string error;
    if (!platform::open_in_file_manager(parent, error))
      return Status::fail("Failed to open directory: " + error);
  }
  return Status::success();
}

Status write_report(const std::string& path, const std::string& content) {
  if (!is_save_choice(path))
    return Status::fail("Refusing to write report to " + path +
                        ": it was not chosen in the save dialog");
  const Status refused = Status::fail("Refusing to write report outside user home directory");
  const auto home = process_env("HOME");
  if (!home || !is_valid_utf8(*home)) return refused;
  if (path.empty() || path.front() != '/' || has_parent_component(path) || !lies_under(path, *home))
    return refused;
  // The text lies under home; a link on the way must not lead out of it.
  const fs::path real = resolve_links(path, true);
  if (!lies_under(real.native(), resolve_links(*home, true).native())) return refused;
  // A last link is written through to the target just checked, and the
  // open follows no link, so nothing swapped in meanwhile leads elsewhere.
  std::error_code link_ec;
  const fs::path target = fs::is_symlink(fs::symlink_status(path, link_ec)) ? real : fs::path(path);
  if (auto ec = write_whole_file(target, content, /*sync=*/false, /*follow_last_link=*/false))
    return Status::fail("Failed to write report: " + ec.message());
  return Status::success();
}

Status move_to_trash(const std::string& path) {
  if (!path_exists(path)) return Status::success();
  // A relative path would not stay in the trash: complete it first.
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  std::optional<platform::TrashFailure> failure;
  if (ec)
    failure = platform::TrashFailure{false, ec.value(), ec.message()};
  else
    failure = platform::move_to_trash(absolute);
  if (!failure) return Status::success();
  log_line("move_to_trash", "path=" + path_text(path) + " code=" + std::to_string(failure->code) +
                                " error=" + failure->cause);
  if (failure->no_trash) return Status::fail(no_trash_text(path, failure->cause));
  return Status::fail("Failed to move " + path + " to the trash: " + failure->cause);
}

std::string no_trash_text(const std::string& path, const std::string& cause) {
  return "Cannot move " + path + " to the trash: no trash on its drive can take it (" + cause + ")";
}

Outcome<bool> remove_dir_if_empty(const std::string& path) {
  if (!path_exists(path)) return false;
  if (!is_folder(path)) return Outcome<bool>::fail("Path is not a directory: " + path);
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return Outcome<bool>::fail("Failed to read dir " + path + ": " + ec.message());
  if (it != fs::directory_iterator()) return false;
  // rmdir, not remove: a link to an empty folder is not that folder.
  if (::rmdir(path.c_str()) != 0)
    return Outcome<bool>::fail("Failed to remove empty dir " + path + ": " +
                               std::generic_category().message(errno));
  return true;
}

Status remove_dir_recursive(const std::string& path, const std::string& managed_root) {
  const Status outside = Status::fail("Refusing to delete: " + path +
                                      " is not inside KIVO-managed root " + managed_root);
  const Status root = Status::fail("Refusing to delete KIVO-managed root");
  // An empty root would hold every path, a relative one whatever the
  // working folder holds.
  if (managed_root.empty() || managed_root.front() != '/') return outside;
  if (has_parent_component(path) || !lies_under(path, managed_root)) return outside;
  if (path_components(path) == path_components(managed_root)) return root;
  if (!path_exists(path)) return Status::success();

  // Links on the way are resolved; the last one is removed as a link.
  const fs::path real = resolve_links(path, false);
  const fs::path real_root = resolve_links(managed_root, true);
  if (path_components(real.native()) == path_components(real_root.native())) return root;
  if (!lies_under(real.native(), real_root.native())) return outside;

  // The checked path is the one removed: the text itself would follow a last
  // link written as "link/" or "link/.".
  if (auto ec = remove_folder_tree(real))
    return Status::fail("Failed to remove dir " + path + ": " + ec.message());
  return Status::success();
}

}  // namespace kivo
