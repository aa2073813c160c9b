// freedesktop.org Trash through GIO: $XDG_DATA_HOME/Trash for the home
// volume, .Trash-$uid on other mounts.
#include "platform/trash.h"

#include <gio/gio.h>

namespace kivo::platform {

bool move_to_trash(const std::filesystem::path& absolute, int& code, std::string& error) {
  GFile* file = g_file_new_for_path(absolute.c_str());
  GError* err = nullptr;
  const bool ok = g_file_trash(file, nullptr, &err);
  if (!ok) {
    code = err ? err->code : -1;
    error = err ? err->message : "unknown error";
    g_clear_error(&err);
  }
  g_object_unref(file);
  return ok;
}

}  // namespace kivo::platform
