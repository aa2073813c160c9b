#pragma once
// Acting on what was checked. A path's links are resolved once, the result
// is checked against our places (file_places.h), and the folder is then
// opened from that place one component at a time with no link allowed on
// the way. A folder swapped for a link between the check and the open makes
// the open fail instead of steering the change elsewhere; the change itself
// is made relative to the descriptor (unlinkat, renameat, mkdirat, ...).
#include <string>
#include <system_error>

#include "commands/file_places.h"
#include "core/unique_fd.h"

namespace kivo {

struct CheckedParent {
  UniqueFd folder;   // the folder that holds the path's last component
  std::string name;  // that component, to act on relative to `folder`
};

// Opens the folder that holds `path` (the last component's link is not
// followed). With `create_missing`, folders missing on the way are made.
// Fails with "Permission denied" when the path no longer lies in our places
// and with "Too many levels of symbolic links" or "Not a directory" when a
// component turned into a link.
std::error_code open_checked_parent(const FilePlaces& places, const std::string& path,
                                    bool create_missing, CheckedParent& out);

// Opens the folder `path` itself (a link at its end is followed), making the
// missing folders on the way and the folder itself with `create_missing`.
std::error_code open_checked_folder(const FilePlaces& places, const std::string& path,
                                    bool create_missing, UniqueFd& out);

}  // namespace kivo
