#include "commands/command_rows.h"

#include "commands/marker_file.h"
#include "commands/package_copy.h"
#include "commands/package_extraction.h"
#include "commands/update_backups.h"

namespace kivo {

std::vector<CommandRow> package_command_rows() {
  using namespace args;
  return {
      command("extract_package", extract_package, AppHandle{}, Text{"packagePath"}),
      command("read_package_manifest", read_package_manifest, Text{"tempDir"}),
      // The handle is not sent: it locates the temp folder the path must lie in.
      command("cleanup_temp_package", cleanup_temp_package, AppHandle{}, Text{"tempDir"}),
      command("copy_package_files", copy_package_files, Texts{"sourcePaths"},
              Texts{"targetPaths"}, OptionalBool{"overwrite"}),
      command("write_marker_file", write_marker_file, Text{"folder"},
              Record<MarkerFileData>{"data"}),
      command("read_marker_file", read_marker_file, Text{"folder"}),
      command("create_update_backup", create_update_backup, AppHandle{}, Texts{"sourcePaths"}),
      command("restore_update_backup", restore_update_backup, AppHandle{}, Text{"backupId"},
              Texts{"newPaths"}),
      command("remove_update_backup", remove_update_backup, AppHandle{}, Text{"backupId"}),
  };
}

}  // namespace kivo
