#include "node/command_rows.h"

#include "node/conflict_check.h"
#include "node/hotkey_registration.h"
#include "node/hotkey_switch.h"

namespace kivo {

std::vector<CommandRow> hotkey_command_rows() {
  using namespace args;
  return {
      command("set_hotkey_enabled", set_hotkey_enabled, AppHandle{}, Bool{"enabled"}),
      command(
          "check_conflict",
          [](const std::string& hotkey) { return conflict_result_to_json(check_conflict(hotkey)); },
          Text{"hotkey"}),
      // The page marks these hotkeys as working inside the window only.
      command("get_unregistered_hotkeys", [] { return Json(unregistered_hotkeys()); }),
  };
}

}  // namespace kivo
