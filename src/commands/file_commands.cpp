// The command rows of the plugin-file commands: data root and install
// folders, manifest, downloads, path commands, listing and backups.
#include "commands/command_rows.h"

#include "commands/directory_listing.h"
#include "commands/downloads.h"
#include "commands/file_hash.h"
#include "commands/file_places.h"
#include "commands/file_ops.h"
#include "commands/folder_backups.h"
#include "commands/install_roots.h"
#include "commands/manifest_store.h"
#include "commands/path_commands.h"
#include "commands/resolve_roots.h"
#include "commands/write_permission.h"

namespace kivo {

// Builds the table by value. In each row the descriptors after the callable stand in the order of
// its parameters: AppHandle{} for the App, then one descriptor per remaining argument, carrying
// the name the page uses. For rows wrapped in keeping_to_places the PathRules follow the order of
// the path arguments, and an empty PathRule{} holds the position of a path that gets no verb. So
// create_backup gives its source PathRule{} and its destination "write a backup to"; dropping the
// empty one would shift the rule onto the wrong path.
std::vector<CommandRow> file_command_rows() {
  using namespace args;
  using Path = const std::string&;
  // Adjacent text arguments share one C++ type, so swapping two descriptors, such as claim and
  // path in discard_download, still compiles and sends each value to the wrong parameter. The
  // lambdas for path_exists and is_folder take text and convert it, since those functions expect a
  // filesystem path. In save_package_chunk the resume position stays optional because 0 is a
  // usable length to cut to, distinct from not resuming. LastLink::follow marks the destinations
  // judged by where a final link leads; the other rules leave their last link at its default.
  return {
      command("resolve_roots", [] { return resolve_roots(); }),
      // Asks the user in a native dialog; the command thread waits meanwhile.
      async_command(
          "set_install_root",
          [](App& app, const std::string& kind, const std::string& path) {
            // The kind is required while the path may be left out. The lambda takes a plain
            // string, so an omitted path has no separate state here and set_install_root has to
            // tell the cases apart by the text itself.
            return set_install_root(app, kind, path);
          },
          AppHandle{}, Text{"kind"}, OptionalText{"path"}),

      command("read_manifest", [](App& app) { return read_manifest(app); }, AppHandle{}),
      command(
          "write_manifest",
          [](App& app, const std::string& data, const std::string& revision) {
            // The revision may be omitted but the data may not. Both are strings, so their order
            // must match the descriptors below.
            return write_manifest(app, data, revision);
          },
          AppHandle{}, Text{"data"}, OptionalText{"revision"}),
      command("manifest_exists", [](App& app) { return manifest_exists(app); }, AppHandle{}),
      command("get_manifest_path", [](App& app) { return get_manifest_path(app); }, AppHandle{}),
      command(
          "open_manifest_folder", [](App& app) { return open_manifest_folder(app); }, AppHandle{}),

      command(
          "claim_download",
          [](App& app, const std::string& key, const std::string& name, std::uint64_t page) {
            // An empty key makes the file name serve as the package key. Page{} carries no
            // argument name, unlike the texts beside it. The reply's claim and fileName feed the
            // later calls: if "pack.zip" is held by another download, the reply may name
            // "pack~1.zip", and save_package_chunk must then be given that name with the claim,
            // not the requested one.
            return claim_download(app, key, name, page);
          },
          AppHandle{}, OptionalText{"key"}, Text{"fileName"}, Page{}),
      command(
          "save_package_chunk",
          [](App& app, const std::string& name, const std::vector<std::uint8_t>& data,
             std::optional<std::uint64_t> resume_at,
             const std::string& claim) { return save_package_chunk(app, name, data, resume_at, claim); },
          AppHandle{}, Text{"fileName"}, Bytes{"data"}, OptionalCount{"resumeAt"}, OptionalText{"claim"}),
      command(
          "finish_download", [](App& app, const std::string& claim) { return finish_download(app, claim); },
          AppHandle{}, Text{"claim"}),
      command(
          "release_download", [](App& app, const std::string& claim) { release_download(app, claim); },
          AppHandle{}, Text{"claim"}),
      command(
          "discard_download",
          [](App& app, const std::string& claim, Path path) { return discard_download(app, claim, path); },
          AppHandle{}, OptionalText{"claim"}, OptionalText{"path"}),
      command(
          "save_package_download",
          [](App& app, const std::vector<std::uint8_t>& data, const std::string& name) {
            // Takes the bytes before the name, the reverse of save_package_chunk, and involves no
            // claim: the package arrives in one call and an existing download is not overwritten.
            return save_package_download(app, data, name);
          },
          AppHandle{}, Bytes{"data"}, Text{"fileName"}),
      command(
          "save_drag_preview",
          [](App& app, const std::string& url) { return save_drag_preview(app, url); }, AppHandle{},
          Text{"dataUrl"}),

      // What creates, deletes, trashes, moves or overwrites keeps to our places (file_places.h).
      command("delete_file", keeping_to_places(delete_file, PathRule{"delete"}), AppHandle{},
              Text{"path"}),
      command("open_folder", open_folder, Text{"path"}),
      command("path_exists", [](Path p) { return path_exists(p); }, Text{"path"}),
      command("rename_file",
              keeping_to_places(rename_file, PathRule{"move"}, PathRule{"move a file to"}),
              AppHandle{}, Text{"source"}, Text{"dest"}),
      command("reveal_files", reveal_files, Texts{"paths"}),
      command("write_report", write_report, Text{"path"}, Text{"content"}),
      command("create_folder",
              keeping_to_places(create_folder, PathRule{"create the folder", LastLink::follow}),
              AppHandle{}, Text{"path"}),
      command("folder_exists", [](Path p) { return is_folder(p); }, Text{"path"}),
      command("move_to_trash", keeping_to_places(move_to_trash, PathRule{"move to the trash"}),
              AppHandle{}, Text{"path"}),
      command("remove_dir_if_empty", keeping_to_places(remove_dir_if_empty, PathRule{"remove"}),
              AppHandle{}, Text{"path"}),
      command("remove_dir_recursive",
              keeping_to_places(remove_dir_recursive, PathRule{"remove"}, PathRule{}),
              AppHandle{}, Text{"path"}, Text{"kivoManagedRoot"}),

      command("read_directory", read_directory, Text{"path"}),
      command("calculate_sha256", calculate_sha256, Text{"path"}),
      command("test_write_permission", test_write_permission, Text{"path"}),

      command("create_backup",
              keeping_to_places(create_backup, PathRule{},
                                PathRule{"write a backup to", LastLink::follow}),
              AppHandle{}, Text{"sourcePath"}, Text{"backupPath"}),
      command("restore_backup", keeping_to_places(restore_backup, PathRule{}, PathRule{"replace"}),
              AppHandle{}, Text{"backupPath"}, Text{"restorePath"}),
      command("remove_backup", keeping_to_places(remove_backup, PathRule{"remove"}), AppHandle{},
              Text{"backupPath"}),
  };
}

}  // namespace kivo
