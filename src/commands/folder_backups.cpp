/*
 * Copies, restores and deletes whole folder trees, with copy_dir_recursive doing the copying in
 * both directions. create_backup and restore_backup first check how their two paths lie to each
 * other, then run the copy and pass its error on behind a prefix of their own. No state is kept
 * between calls: whether a backup exists is read from the disk each time.
 */
#include "commands/folder_backups.h"

#include <system_error>

#include "commands/file_ops.h"
#include "commands/path_containment.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

// `inner` is `outer` or lies below it once links are resolved.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  return lies_under(resolve_links(inner, true).native(), resolve_links(outer, true).native());
}

}  // namespace

Status copy_dir_recursive(const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  fs::create_directories(dst, ec);
  if (ec) return Status::fail("Failed to create dst dir: " + ec.message());
  fs::directory_iterator it(src, ec);
  if (ec) return Status::fail("Failed to read src dir: " + ec.message());

  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Status::fail("Failed to read entry: " + ec.message());
    const fs::path target = dst / it->path().filename();
    std::error_code type_ec;
    // The entry's own type is asked for, not that of a link's target, so a linked folder is not
    // entered and a link back to a parent cannot make the recursion endless.
    if (it->symlink_status(type_ec).type() == fs::file_type::directory) {
      Status sub = copy_dir_recursive(it->path(), target);
      if (!sub.ok) return sub;
      continue;
    }
    // A link to a folder ends up here and cannot be copied as a file.
    if (is_folder(it->path()))
      ec = std::make_error_code(std::errc::is_a_directory);
    else
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::fail("Failed to copy file: " + ec.message());
  }
  // A failed increment also ends the iteration, so without this check a folder listed only in part
  // would count as copied.
  if (ec) return Status::fail("Failed to read entry: " + ec.message());
  return Status::success();
}

Status create_backup(const std::string& source_path, const std::string& backup_path) {
  // A missing source succeeds without creating anything, so success alone does not prove that a
  // backup exists.
  if (!path_exists(source_path)) return Status::success();
  // A backup inside its own source would copy itself without end.
  if (lies_within(backup_path, source_path))
    return Status::fail("Failed to create backup: the backup path lies inside the source folder");

  const fs::path backup(backup_path);
  // Empty for a bare name or the root, and then the backup folder itself is created: "/a/b"
  // creates "/a" here, while "b" creates "b".
  const fs::path parent = backup.has_relative_path() ? backup.parent_path() : fs::path();
  std::error_code ec;
  fs::create_directories(parent.empty() ? backup : parent, ec);
  if (ec) return Status::fail("Failed to create backup parent: " + ec.message());

  Status copied = copy_dir_recursive(source_path, backup);
  if (!copied.ok) return Status::fail("Failed to create backup: " + copied.error);
  return Status::success();
}

Status restore_backup(const std::string& backup_path, const std::string& restore_path) {
  if (!path_exists(backup_path)) return Status::fail("Backup does not exist");
  // Clearing a target that holds the backup, or copying a backup into
  // itself, would destroy the backup.
  if (lies_within(restore_path, backup_path) || lies_within(backup_path, restore_path))
    return Status::fail("Failed to restore backup: the backup and the restore target overlap");

  // The copy only adds and replaces, so files absent from the backup would survive unless the
  // target is removed first. The backup's existence is checked before this, or a wrong backup path
  // would cost the target.
  if (path_exists(restore_path)) {
    if (auto ec = remove_folder_tree(restore_path))
      return Status::fail("Failed to clear restore target: " + ec.message());
  }
  Status copied = copy_dir_recursive(backup_path, restore_path);
  if (!copied.ok) return Status::fail("Failed to restore backup: " + copied.error);
  return Status::success();
}

Status remove_backup(const std::string& backup_path) {
  // Nothing to remove counts as done, so a repeated call succeeds.
  if (!path_exists(backup_path)) return Status::success();
  if (auto ec = remove_folder_tree(backup_path))
    return Status::fail("Failed to remove backup: " + ec.message());
  return Status::success();
}

}  // namespace kivo
