// The file manager is the application registered for "inode/directory"
// (freedesktop.org MIME associations), launched with the folder's URI.
#include "platform/file_manager.h"

#include <gio/gio.h>

#include <system_error>

namespace kivo::platform {

// Checks the folder first, then launches the registered application with a one-entry file list;
// error is written only on failure.
bool open_in_file_manager(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::status(folder, ec))) {
    // ec stays clear when the path exists but is not a folder, so that case gets its own text.
    error = ec ? ec.message() : std::make_error_code(std::errc::not_a_directory).message();
    return false;
  }
  GAppInfo* app = g_app_info_get_default_for_type("inode/directory", FALSE);
  if (!app) {
    error = "no file manager is registered for folders";
    return false;
  }
  GFile* file = g_file_new_for_path(folder.c_str());
  // The list node lives on the stack and needs no freeing; only the file and app references are
  // released below.
  GList files{file, nullptr, nullptr};
  GError* err = nullptr;
  const bool ok = g_app_info_launch(app, &files, nullptr, &err);
  if (!ok) {
    error = err ? err->message : "the file manager could not be started";
    g_clear_error(&err);
  }
  g_object_unref(file);
  g_object_unref(app);
  return ok;
}

}  // namespace kivo::platform
