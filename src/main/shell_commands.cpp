// The commands whose whole body is small enough to live with the table.
#include "main/command_table.h"
#include "node/hotkey_master_switch.h"
#include "core/logger.h"

namespace kivo {

// The platform the program actually runs on; the page picks its
// Windows-only behaviour (drag-out through the native command) from it.
static std::string current_platform() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

std::vector<CommandRow> shell_command_rows() {
  const auto use_dialog = [] { return Reply::failure("Use frontend dialog plugin instead"); };
  return {
      command("get_platform", [] { return current_platform(); }),
      command("get_manager_version", [] { return std::string("0.1.0"); }),
      command("check_system_permissions",
              [] {
                log_line("global_hotkey", "sys_perms: always granted on Windows");
                return Json::array({true, true});
              }),
      command("open_accessibility_settings",
              [] { log_line("global_hotkey", "accessibility: not needed on Windows"); }),
      command("open_input_monitoring_settings",
              [] { log_line("global_hotkey", "input_monitoring: not needed on Windows"); }),
      command("choose_folder", use_dialog),
      command("select_package_file", use_dialog),
      command("get_hotkey_enabled", [] { return hotkey_master_switch.load(); }),
  };
}

}  // namespace kivo
