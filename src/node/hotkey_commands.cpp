#include "node/command_rows.h"

#include "node/conflict_check.h"
#include "node/hotkey_registration.h"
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
  // The page marks these hotkeys as working inside the window only.
  rows.push_back(command("get_unregistered_hotkeys", [] { return Json(unregistered_hotkeys()); }));
  return rows;
}

}  // namespace kivo
