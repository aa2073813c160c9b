#include "main/command_table.h"
#include "node/group_registry.h"

namespace kivo {

std::vector<CommandRow> node_command_rows() {
  return {
      command("sync_groups", sync_groups, args::RecordList<GroupState>{"groups"}),
  };
}

}  // namespace kivo
