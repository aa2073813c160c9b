#pragma once
// Single operations on paths for the page: folders, deleting, renaming,
// showing in the file manager, reports, the trash and removing folders.
// Paths are used exactly as passed; errors show them as passed.
#include <string>
#include <vector>

#include "core/reply.h"

namespace kivo {

Status create_folder(const std::string& path);
Status delete_file(const std::string& path);
Status rename_file(const std::string& source, const std::string& dest);
Status open_folder(const std::string& path);
Status reveal_files(const std::vector<std::string>& paths);
// Only to a file the user chose in a save dialog of this run (save_choices.h),
// under the home folder.
Status write_report(const std::string& path, const std::string& content);
Status move_to_trash(const std::string& path);
// The failure of a trash that cannot take the item (the page then offers to
// delete it for good and looks for these words).
std::string no_trash_text(const std::string& path, const std::string& cause);
Outcome<bool> remove_dir_if_empty(const std::string& path);
Status remove_dir_recursive(const std::string& path, const std::string& managed_root);

// The folder that holds a path, taken from the text alone: trailing
// separators are ignored, a bare name lies in ".", a root has none ("").
std::string lexical_parent(const std::string& path);

}  // namespace kivo
