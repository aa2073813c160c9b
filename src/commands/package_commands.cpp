#include "commands/command_rows.h"

#include "commands/file_places.h"
#include "commands/marker_file.h"
#include "commands/package_copy.h"
#include "commands/package_extraction.h"
#include "commands/update_backups.h"

namespace kivo {

std::vector<CommandRow> package_command_rows() {
  using namespace args;
  using Paths = std::vector<std::string>;
  return {
      command("extract_package", extract_package, AppHandle{}, Text{"packagePath"}),
      command("read_package_manifest", read_package_manifest, Text{"tempDir"}),
      // The handle is not sent: it locates the temp folder the path must lie in.
      command("cleanup_temp_package", cleanup_temp_package, AppHandle{}, Text{"tempDir"}),
      // What is written, replaced or deleted keeps to our places (file_places.h);
      // a copy's sources are only read (a dropped file may lie anywhere). A
      // target is replaced, never written through, so a link counts itself.
      command(
          "copy_package_files",
          [](App& app, const Paths& sources, const Paths& targets, std::optional<bool> overwrite) {
            return unless_refused(
                refuse_outside_places(app, targets, "copy to", LastLink::own),
                [&] { return copy_package_files(sources, targets, overwrite); });
          },
          AppHandle{}, Texts{"sourcePaths"}, Texts{"targetPaths"}, OptionalBool{"overwrite"}),
      command(
          "write_marker_file",
          [](App& app, const std::string& folder, const MarkerFileData& data) {
            return unless_refused(
                refuse_outside_places(app, {{marker_file_path(folder), "write a marker to"}}),
                [&] { return write_marker_file(folder, data); });
          },
          AppHandle{}, Text{"folder"}, Record<MarkerFileData>{"data"}),
      command("read_marker_file", read_marker_file, Text{"folder"}),
      // A backup's paths are written back, and the new paths deleted, on a
      // rollback; the record's own paths are checked again there.
      command(
          "create_update_backup",
          [](App& app, const Paths& sources) {
            return unless_refused(refuse_outside_places(app, sources, "back up", LastLink::own),
                                  [&] { return create_update_backup(app, sources); });
          },
          AppHandle{}, Texts{"sourcePaths"}),
      command(
          "restore_update_backup",
          [](App& app, const std::string& id, const Paths& new_paths) {
            return unless_refused(refuse_outside_places(app, new_paths, "delete", LastLink::own),
                                  [&] { return restore_update_backup(app, id, new_paths); });
          },
          AppHandle{}, Text{"backupId"}, Texts{"newPaths"}),
      command("remove_update_backup", remove_update_backup, AppHandle{}, Text{"backupId"}),
  };
}

}  // namespace kivo
