/*
 * Builds the table that ties command names to the node, group and preset functions. A row holds
 * the name, the callable and, where it takes arguments, descriptors with their names. Functions
 * that return a typed result are wrapped in lambdas that turn it into JSON; the others are entered
 * directly.
 */
#include "node/command_rows.h"

#include "node/dctl_refresh.h"
#include "node/group_registry.h"
#include "node/node_query.h"
#include "node/node_toggle.h"
#include "node/presets.h"

namespace kivo {
namespace {

// Outcome<Reply type> -> Reply through the reply's writer.
template <class T, class Writer>
Reply written(const Outcome<T>& o, Writer write) {
  // The writer runs only on success; a failure passes its error text on unchanged.
  return o.ok ? Reply::success(write(o.value)) : Reply::failure(o.error);
}

}  // namespace

std::vector<CommandRow> node_command_rows() {
  using namespace args;
  // Descriptors stand in the order of the callable's parameters, so "toggles" fills the first and
  // "enabled" the second.
  return {
      command("query_nodes", [] { return written(query_nodes(), query_nodes_result_to_json); }),
      command("check_resolve_connection",
              [] { return connection_result_to_json(check_resolve_connection()); }),
      command(
          "toggle_nodes",
          [](const ToggleList& toggles, bool enabled) {
            return written(toggle_nodes(toggles, enabled), toggle_result_to_json);
          },
          TextLists{"toggles"}, Bool{"enabled"}),
      command(
          "batch_toggle_nodes",
          [](const ToggleList& toggles, bool enabled) {
            return written(batch_toggle_nodes(toggles, enabled), toggle_result_to_json);
          },
          TextLists{"toggles"}, Bool{"enabled"}),
      command("refresh_resolve_dctl_lists", refresh_resolve_dctl_lists),
      command("sync_groups", sync_groups, RecordList<GroupState>{"groups"}),
      command("load_preset", load_preset, Text{"name"}),
      command("save_preset", save_preset, Text{"name"}, Text{"data"}),
      command("list_presets", list_presets),
      command("delete_preset", delete_preset, Text{"name"}),
      command("rename_preset", rename_preset, Text{"oldName"}, Text{"newName"}),
  };
}

}  // namespace kivo
