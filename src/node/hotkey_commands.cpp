#include "node/command_rows.h"

#include "node/conflict_check.h"
#include "node/hotkey_switch.h"

namespace kivo {

std::vector<CommandRow> hotkey_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("set_hotkey_enabled", set_hotkey_enabled, args::AppHandle{},
                         args::Bool{"enabled"}));
  rows.push_back(command(
      "check_conflict",
      [](const std::string& hotkey) { return conflict_result_to_json(check_conflict(hotkey)); },
      args::Text{"hotkey"}));
  return rows;
}

}  // namespace kivo
