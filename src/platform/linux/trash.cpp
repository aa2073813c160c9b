// freedesktop.org Trash through GIO: $XDG_DATA_HOME/Trash for the home
// folder's drive, .Trash-$uid on others; where GIO refuses another drive,
// that drive's own trash as the desktop lays it out (drive_trash.h).
#include "platform/trash.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/linux/drive_trash.h"

namespace kivo::platform {
namespace fs = std::filesystem;
namespace {

// The device of the home trash, or of the nearest folder above it that exists.
bool home_trash_device(dev_t& device) {
  fs::path trash;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    trash = fs::path(data) / "Trash";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    trash = fs::path(home) / ".local/share/Trash";
  } else {
    return false;
  }
  struct stat st {};
  for (fs::path p = trash; !p.empty(); p = p.parent_path()) {
    if (::stat(p.c_str(), &st) == 0) {
      device = st.st_dev;
      return true;
    }
    if (!p.has_relative_path()) break;
  }
  return false;
}

}  // namespace

std::optional<TrashFailure> move_to_trash(const fs::path& absolute) {
  fs::path item = absolute.lexically_normal();
  if (!item.has_filename() && item.has_relative_path()) item = item.parent_path();  // "a/b/"

  GFile* file = g_file_new_for_path(item.c_str());
  GError* err = nullptr;
  const bool ok = g_file_trash(file, nullptr, &err);
  g_object_unref(file);
  if (ok) return std::nullopt;
  TrashFailure failure{false, err ? err->code : -1, err ? err->message : "unknown error"};
  g_clear_error(&err);

  // On another drive than the home trash's, GIO refuses some drives (tmpfs,
  // "system" mounts) and some layouts: that drive's own trash, made by hand.
  std::error_code ec;
  const fs::path folder = fs::canonical(item.parent_path(), ec);
  struct stat st {};
  dev_t home_device{};
  if (ec || ::stat(folder.c_str(), &st) != 0 || !home_trash_device(home_device) ||
      st.st_dev == home_device)
    return failure;
  int code = 0;
  std::string error;
  bool no_trash = false;
  if (move_to_drive_trash(folder / item.filename(), drive_top_folder(folder), code, error,
                          no_trash))
    return std::nullopt;
  return TrashFailure{no_trash, code, error};
}

}  // namespace kivo::platform
