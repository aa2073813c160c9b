#pragma once
// Whole-folder backups at locations the caller chooses: copy a tree to a
// backup, copy it back over a target, remove a backup.
#include <filesystem>
#include <string>

#include "core/reply.h"

namespace kivo {

// Copies the tree below src into dst (created with its parents), in listing
// order, replacing files of the same name. Real folders recurse; files and
// links are copied as the file they lead to. Nothing is undone on failure.
Status copy_dir_recursive(const std::filesystem::path& src, const std::filesystem::path& dst);

Status create_backup(const std::string& source_path, const std::string& backup_path);
Status restore_backup(const std::string& backup_path, const std::string& restore_path);
Status remove_backup(const std::string& backup_path);

}  // namespace kivo
