/*
 * Decides which shell operations a window may call, refusing whatever isn't listed. The table of
 * groups is flattened once into a set of "plugin:operation" keys, and both public functions work
 * from that set. Window labels are checked apart from it, so every known window has the same
 * rights.
 */
#include "config/permissions.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "config/app_config.h"

namespace kivo::config {
namespace {

// An initializer_list doesn't own its elements. It works here because the table is initialised
// directly from braces and lives as long as the program; a Group built from a temporary list would
// be left dangling.
struct Group {
  std::string_view plugin;
  std::initializer_list<std::string_view> operations;
};

// The size must follow the number of groups: one too many fails to compile, while one too few
// leaves an empty Group that adds no keys.
const std::array<Group, 14> kCapability{{
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "shell_version", "version"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"exists", "mkdir", "read", "read_dir", "read_file", "read_text_file",
      "read_text_file_lines", "read_text_file_lines_next", "remove", "rename", "stat", "write"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview",
     {"create_webview_window", "get_all_webviews", "internal_toggle_devtools",
      "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "center", "close", "current_monitor",
      "cursor_position", "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
      "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
      "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "minimize",
      "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor",
      "scene_identifier", "set_effects", "set_focus", "set_position", "set_size", "set_title",
      "show", "start_dragging", "theme", "title", "toggle_maximize"}},
}};

// Built on first use and shared from then on; initialising a local static is thread-safe, so
// callers need no lock.
const std::unordered_set<std::string>& allowed() {
  static const std::unordered_set<std::string> set = [] {
    std::unordered_set<std::string> s;
    // The pair "window" and "set_focus" becomes "window:set_focus". No name in the table contains
    // a colon, so a key can match only one split into plugin and operation. "fs:remove" and
    // "menu:remove" stay separate permissions.
    for (const auto& g : kCapability)
      for (auto op : g.operations) s.insert(std::string(g.plugin) + ":" + std::string(op));
    return s;
  }();
  return set;
}

}  // namespace

// Matching is exact and case-sensitive for all three arguments, with no wildcards or prefixes, so
// a new popout label must be added to kWindowLabels before its window can call anything.
bool window_may_call(std::string_view label, std::string_view plugin, std::string_view op) {
  const bool known_window = std::find(std::begin(kWindowLabels), std::end(kWindowLabels), label) !=
                            std::end(kWindowLabels);
  if (!known_window) return false;
  return allowed().count(std::string(plugin) + ":" + std::string(op)) > 0;
}

// Counts distinct keys, so an operation listed twice in one group would count once.
int allowed_operation_count() { return static_cast<int>(allowed().size()); }

}  // namespace kivo::config
