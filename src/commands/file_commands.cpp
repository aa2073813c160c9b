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
  using args::AppHandle;
  using args::Bytes;
  using args::Text;
  using args::Texts;
  using Path = const std::string&;
  std::vector<CommandRow> rows;
  rows.push_back(command("resolve_roots", [] { return resolve_roots(); }));

  rows.push_back(command("read_manifest", [](App& app) { return read_manifest(app); }, AppHandle{}));
  rows.push_back(command("write_manifest",
                         [](App& app, const std::string& data) { return write_manifest(app, data); },
                         AppHandle{}, Text{"data"}));
  rows.push_back(command("manifest_exists", [](App& app) { return manifest_exists(app); }, AppHandle{}));
  rows.push_back(command("get_manifest_path", [](App& app) { return get_manifest_path(app); },
                         AppHandle{}));
  rows.push_back(command("open_manifest_folder", [](App& app) { return open_manifest_folder(app); },
                         AppHandle{}));

  rows.push_back(command("save_package_chunk",
                         [](App& app, const std::string& name, const std::vector<std::uint8_t>& data) {
                           return save_package_chunk(app, name, data);
                         },
                         AppHandle{}, Text{"fileName"}, Bytes{"data"}));
  rows.push_back(command("save_package_download",
                         [](App& app, const std::vector<std::uint8_t>& data, const std::string& name) {
                           return save_package_download(app, data, name);
                         },
                         AppHandle{}, Bytes{"data"}, Text{"fileName"}));
  rows.push_back(command("save_drag_preview",
                         [](App& app, const std::string& url) { return save_drag_preview(app, url); },
                         AppHandle{}, Text{"dataUrl"}));

  rows.push_back(command("delete_file", delete_file, Text{"path"}));
  rows.push_back(command("open_folder", open_folder, Text{"path"}));
  rows.push_back(command("path_exists", [](Path p) { return path_exists(p); }, Text{"path"}));
  rows.push_back(command("rename_file", rename_file, Text{"source"}, Text{"dest"}));
  rows.push_back(command("reveal_files", reveal_files, Texts{"paths"}));
  rows.push_back(command("write_report", write_report, Text{"path"}, Text{"content"}));
  rows.push_back(command("create_folder", create_folder, Text{"path"}));
  rows.push_back(command("folder_exists", [](Path p) { return is_folder(p); }, Text{"path"}));
  rows.push_back(command("move_to_trash", move_to_trash, Text{"path"}));
  rows.push_back(command("remove_dir_if_empty", remove_dir_if_empty, Text{"path"}));
  rows.push_back(command("remove_dir_recursive", remove_dir_recursive, Text{"path"},
                         Text{"kivoManagedRoot"}));

  rows.push_back(command("read_directory", read_directory, Text{"path"}));
  rows.push_back(command("calculate_sha256", calculate_sha256, Text{"path"}));
  rows.push_back(command("test_write_permission", test_write_permission, Text{"path"}));

  rows.push_back(command("create_backup", create_backup, Text{"sourcePath"}, Text{"backupPath"}));
  rows.push_back(command("restore_backup", restore_backup, Text{"backupPath"}, Text{"restorePath"}));
  rows.push_back(command("remove_backup", remove_backup, Text{"backupPath"}));
  return rows;
}

}  // namespace kivo
