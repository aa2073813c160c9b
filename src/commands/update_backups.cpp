/*
 * Copies managed files into a folder of their own before an update, then puts them back or deletes
 * the copies on request. Creation copies the files first and writes the record last; the id it
 * returns is what restore and remove turn back into the folder through update_backup_dir. A
 * restore reads and checks the whole record before it changes a managed file, then removes files
 * the update added, then brings recorded paths back. Nothing is kept in memory between the calls:
 * the id and the record on disk carry all the state.
 */
#include "commands/update_backups.h"

#include <unistd.h>

#include <chrono>
#include <unordered_set>

#include "commands/data_root.h"
#include "commands/file_ops.h"
#include "commands/file_places.h"
#include "commands/package_copy.h"
#include "commands/path_commands.h"
#include "commands/update_backup_record.h"
#include "core/json_values.h"
#include "core/path_text.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

constexpr char kRecordName[] = "backup.json";

// The id becomes a single folder name. Without '/' or '.' it can neither hold a separator nor be
// "..", so the folder stays a direct child of update-backups.
bool valid_backup_id(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

enum class PathKind { missing, file, other };

// Follows links, as the attribute test does.
PathKind kind_of(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  // A link whose target is gone counts as missing, since the status is that of the target.
  if (ec || st.type() == fs::file_type::not_found) return PathKind::missing;
  return st.type() == fs::file_type::regular ? PathKind::file : PathKind::other;
}

// Keeps the order of first appearance: {"/b", "/a", "/b"} gives {"/b", "/a"}. Paths are compared
// as text, so two spellings of one file both stay.
std::vector<std::string> first_occurrences(const std::vector<std::string>& paths) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  for (const auto& p : paths)
    if (seen.insert(p).second) out.push_back(p);
  return out;
}

// Copies every path that holds a file; fills the record.
Status copy_into_backup(const std::vector<std::string>& paths, const fs::path& dir,
                        UpdateBackupManifest& record) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (!fs::path(path).is_absolute())
      return Status::fail("Managed update path is not absolute: " + path);
    const PathKind kind = kind_of(path);
    if (kind == PathKind::missing) {
      // Recorded without a copy, so a rollback knows to delete whatever the update puts there.
      record.entries.push_back({path, std::nullopt});
      continue;
    }
    if (kind != PathKind::file) return Status::fail("Managed update path is not a file: " + path);
    // Named by position, so two paths with the same file name cannot collide in the flat folder.
    // Missing paths use up a number too: if the second of three is missing, the copies are 0.bak
    // and 2.bak.
    const std::string name = std::to_string(i) + ".bak";
    std::error_code ec;
    fs::copy_file(path, dir / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::fail("Failed to back up " + path + ": " + ec.message());
    record.entries.push_back({path, name});
  }
  return Status::success();
}

// Serialising throws when a path is not valid UTF-8, which Linux allows; the exception is turned
// into a Status here so that the caller's clean-up still runs.
Status write_record(const UpdateBackupManifest& record, const fs::path& dir) {
  std::string text;
  try {
    text = update_backup_record_text(record);
  } catch (const Json::exception& e) {
    return Status::fail("Failed to serialize update backup: " + json_error_text(e));
  }
  if (auto ec = write_whole_file(dir / kRecordName, text))
    return Status::fail("Failed to write update backup manifest: " + ec.message());
  return Status::success();
}

// First pass of a rollback: files the update added, outside the record.
Status remove_new_files(const std::vector<std::string>& new_paths,
                        const std::unordered_set<std::string>& recorded) {
  for (const auto& path : new_paths) {
    // A recorded path is left to the second pass, which either puts its copy back or removes it.
    if (recorded.count(path)) continue;
    if (!fs::path(path).is_absolute()) return Status::fail("Updated path is not absolute: " + path);
    const PathKind kind = kind_of(path);
    // Already being absent is the wanted state, so a rollback also works when the update stopped
    // before adding this file.
    if (kind == PathKind::missing) continue;
    if (kind != PathKind::file) return Status::fail("Updated path is not a file: " + path);
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
      return Status::fail("Failed to remove new update file " + path + ": " + ec.message());
  }
  return Status::success();
}

// The record is checked again before use: each path it names keeps to our
// places, and each copy it names is a file this backup holds itself.
Status check_record(App& app, const UpdateBackupManifest& record, const fs::path& dir) {
  const FilePlaces places = file_places(app);
  for (const auto& entry : record.entries) {
    // Checked for entries with and without a copy, because a restore writes to the first kind and
    // deletes the second.
    if (auto refusal = outside_places(places, {entry.original_path, "restore"}))
      return Status::fail(*refusal);
    std::error_code ec;
    // symlink_status does not follow links, so a link in the backup folder is refused even when it
    // leads to a regular file. An absent copy fails the same test.
    if (entry.backup_name && !fs::is_regular_file(fs::symlink_status(dir / *entry.backup_name, ec)))
      return Status::fail("Invalid update backup manifest: the backup holds no copy named " +
                          *entry.backup_name);
  }
  return Status::success();
}

// Second pass: every recorded path back to its state at backup time.
Status restore_recorded(const UpdateBackupManifest& record, const fs::path& dir) {
  for (const auto& entry : record.entries) {
    const fs::path path = entry.original_path;
    std::error_code ec;
    if (entry.backup_name) {
      // Taken from the text: "x/" names x, whose parent is the folder to make.
      if (const std::string parent = lexical_parent(entry.original_path); !parent.empty())
        fs::create_directories(parent, ec);
      // When there was no parent to make, ec is still clear and this test passes.
      if (ec)
        return Status::fail("Failed to recreate restore directory for " + entry.original_path +
                            ": " + ec.message());
      // Replaced through a copy beside it, so a link at the path is not written through.
      ec = copy_one_file(dir / *entry.backup_name, path);
      if (ec)
        return Status::fail("Failed to restore " + entry.original_path + ": " + ec.message());
      continue;
    }
    // No copy means nothing was at this path at backup time, so a file found now is removed.
    // Anything else, such as a folder, stops the rollback instead of being deleted.
    const PathKind kind = kind_of(path);
    if (kind == PathKind::missing) continue;
    if (kind != PathKind::file)
      return Status::fail("Cannot remove restored path because it is not a file: " +
                          entry.original_path);
    fs::remove(path, ec);
    if (ec)
      return Status::fail("Failed to remove newly-created " + entry.original_path + ": " +
                          ec.message());
  }
  return Status::success();
}

}  // namespace

// The JSON library finds this by argument-dependent lookup when a result is converted to Json; the
// key names are the reply's format.
void to_json(Json& j, const UpdateBackupResult& r) {
  j = Json::object();
  j["backupId"] = r.backup_id;
  j["backedUp"] = r.backed_up;
  j["missing"] = r.missing;
}

Outcome<fs::path> update_backup_dir(App& app, const std::string& id) {
  if (!valid_backup_id(id)) return Outcome<fs::path>::fail("Invalid update backup id");
  const fs::path backups = manager_root_dir(app) / "update-backups";
  std::error_code ignored;
  // Makes the shared parent only, never the folder of the id. An error is dropped here because it
  // shows up again when the caller uses a path below it.
  fs::create_directories(backups, ignored);
  return backups / id;
}

Outcome<UpdateBackupResult> create_update_backup(App& app,
                                                 const std::vector<std::string>& source_paths) {
  using Result = Outcome<UpdateBackupResult>;
  const std::vector<std::string> paths = first_occurrences(source_paths);
  // With no paths there would be nothing to roll back to, so an empty list is a failure and not an
  // empty backup.
  if (paths.empty()) return Result::fail("Cannot update safely: no managed files are recorded");

  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanos < 0)
    return Result::fail("Failed to create update backup id: the system clock is before 1970");
  UpdateBackupResult result;
  // For example 4321-1700000000000000000: digits and a hyphen, which valid_backup_id accepts. The
  // process id separates processes that read the same clock value.
  result.backup_id = std::to_string(::getpid()) + "-" + std::to_string(nanos);

  auto dir = update_backup_dir(app, result.backup_id);
  if (!dir.ok) return Result::fail(dir.error);
  std::error_code ec;
  fs::create_directories(dir.value, ec);
  if (ec) return Result::fail("Failed to create update backup directory: " + ec.message());

  // All or nothing: a failed backup leaves no folder behind.
  UpdateBackupManifest record;
  Status status = copy_into_backup(paths, dir.value, record);
  if (status.ok) status = write_record(record, dir.value);
  if (!status.ok) {
    // The result of this clean-up is not looked at, so the caller gets the error that made the
    // backup fail.
    fs::remove_all(dir.value, ec);
    return Result::fail(status.error);
  }
  // The conditional yields one of the two counters itself, not a copy, so the increment lands in
  // the result.
  for (const auto& e : record.entries) ++(e.backup_name ? result.backed_up : result.missing);
  return result;
}

Status restore_update_backup(App& app, const std::string& backup_id,
                             const std::vector<std::string>& new_paths) {
  auto dir = update_backup_dir(app, backup_id);
  if (!dir.ok) return Status::fail(dir.error);
  std::string text;
  if (auto ec = read_whole_file(dir.value / kRecordName, text))
    return Status::fail("Failed to read update backup manifest: " + ec.message());
  // Tested before parsing so that bad bytes are reported as a read failure and not as a JSON
  // syntax error.
  if (!is_valid_utf8(text))
    return Status::fail(
        "Failed to read update backup manifest: stream did not contain valid UTF-8");
  std::string reason;
  auto record = parse_update_backup_record(text, reason);
  if (!record) return Status::fail("Invalid update backup manifest: " + reason);

  // Has to come before both passes: a record refused here leaves the managed files as they are.
  if (Status s = check_record(app, *record, dir.value); !s.ok) return s;
  std::unordered_set<std::string> recorded;
  // Paths that were missing at backup time are included as well, so the first pass skips them and
  // the second removes them.
  for (const auto& e : record->entries) recorded.insert(e.original_path);
  if (Status s = remove_new_files(new_paths, recorded); !s.ok) return s;
  return restore_recorded(*record, dir.value);
}

Status remove_update_backup(App& app, const std::string& backup_id) {
  auto dir = update_backup_dir(app, backup_id);
  if (!dir.ok) return Status::fail(dir.error);
  // A backup that is already gone counts as removed, so the call can be repeated.
  if (!path_exists(dir.value)) return Status::success();
  if (auto ec = remove_folder_tree(dir.value))
    return Status::fail("Failed to remove update backup: " + ec.message());
  return Status::success();
}

}  // namespace kivo
