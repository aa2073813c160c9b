// The command rows of the plugin-file commands: data root and install
// folders, manifest, downloads, path commands, listing and backups.
#include "commands/command_rows.h"

#include "commands/directory_listing.h"
#include "commands/downloads.h"
#include "commands/file_hash.h"
#include "commands/file_ops.h"
#include "commands/folder_backups.h"
#include "commands/manifest_store.h"
#include "commands/path_commands.h"
#include "commands/resolve_roots.h"
#include "commands/write_permission.h"

namespace kivo {

std::vector<CommandRow> file_command_rows() {
  using namespace args;
  using Path = const std::string&;
  return {
      command("resolve_roots", [] { return resolve_roots(); }),

      command("read_manifest", [](App& app) { return read_manifest(app); }, AppHandle{}),
      command(
          "write_manifest",
          [](App& app, const std::string& data, const std::string& revision) {
            return write_manifest(app, data, revision);
          },
          AppHandle{}, Text{"data"}, OptionalText{"revision"}),
      command("manifest_exists", [](App& app) { return manifest_exists(app); }, AppHandle{}),
      command("get_manifest_path", [](App& app) { return get_manifest_path(app); }, AppHandle{}),
      command(
          "open_manifest_folder", [](App& app) { return open_manifest_folder(app); }, AppHandle{}),

      command(
          "save_package_chunk",
          [](App& app, const std::string& name, const std::vector<std::uint8_t>& data,
             std::optional<std::uint64_t> resume_at) { return save_package_chunk(app, name, data, resume_at); },
          AppHandle{}, Text{"fileName"}, Bytes{"data"}, OptionalCount{"resumeAt"}),
      command(
          "save_package_download",
          [](App& app, const std::vector<std::uint8_t>& data, const std::string& name) {
            return save_package_download(app, data, name);
          },
          AppHandle{}, Bytes{"data"}, Text{"fileName"}),
      command(
          "save_drag_preview",
          [](App& app, const std::string& url) { return save_drag_preview(app, url); }, AppHandle{},
          Text{"dataUrl"}),

      command("delete_file", delete_file, Text{"path"}),
      command("open_folder", open_folder, Text{"path"}),
      command("path_exists", [](Path p) { return path_exists(p); }, Text{"path"}),
      command("rename_file", rename_file, Text{"source"}, Text{"dest"}),
      command("reveal_files", reveal_files, Texts{"paths"}),
      command("write_report", write_report, Text{"path"}, Text{"content"}),
      command("create_folder", create_folder, Text{"path"}),
      command("folder_exists", [](Path p) { return is_folder(p); }, Text{"path"}),
      command("move_to_trash", move_to_trash, Text{"path"}),
      command("remove_dir_if_empty", remove_dir_if_empty, Text{"path"}),
      command("remove_dir_recursive", remove_dir_recursive, Text{"path"}, Text{"kivoManagedRoot"}),

      command("read_directory", read_directory, Text{"path"}),
      command("calculate_sha256", calculate_sha256, Text{"path"}),
      command("test_write_permission", test_write_permission, Text{"path"}),

      command("create_backup", create_backup, Text{"sourcePath"}, Text{"backupPath"}),
      command("restore_backup", restore_backup, Text{"backupPath"}, Text{"restorePath"}),
      command("remove_backup", remove_backup, Text{"backupPath"}),
  };
}

}  // namespace kivo
