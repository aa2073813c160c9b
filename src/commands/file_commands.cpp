// The command rows of the plugin-file commands: data root and install
// folders, manifest, downloads, path commands, listing and backups.
#include "commands/resolve_roots.h"
#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> file_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("resolve_roots", [] { return resolve_roots(); }));
  return rows;
}

}  // namespace kivo
