#include "node/hotkey_switch.h"

#include <filesystem>
#include <mutex>

#include "node/hotkey_master_switch.h"
#include "core/korva_folder.h"
#include "core/logger.h"
#include "core/small_file.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

std::filesystem::path switch_file() { return korva_data_folder() / "hotkey_enabled"; }

}  // namespace

bool load_hotkey_enabled() {
  const auto content = read_small_file(switch_file());
  if (!content || !is_valid_utf8(*content)) return true;
  return trim_unicode_space(*content) == "1";
}

void save_hotkey_enabled(bool enabled) {
  (void)write_small_file(switch_file(), enabled ? "1" : "0");
}

bool set_master_switch(bool enabled) {
  // The command thread and the tray (GUI thread) both flip the switch here;
  // one change at a time keeps the file in step with the flag.
  static std::mutex writer;
  std::lock_guard lock(writer);
  const bool old = hotkey_master_switch.exchange(enabled);
  if (old != enabled) {
    save_hotkey_enabled(enabled);
    log_line("global_hotkey", std::string("master switch -> ") + (enabled ? "ON" : "OFF"));
  }
  return enabled;
}

bool set_hotkey_enabled(App& app, bool enabled) {
  const bool value = set_master_switch(enabled);
  app.emit_all("hotkey-enabled-changed", Json(value));
  return value;
}

}  // namespace kivo
