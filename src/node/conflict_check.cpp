/*
 * Reports which known functions a hotkey text collides with. check_conflict normalises the text
 * and asks lookup_resolve_shortcut first; only when that has no answer does it search the two
 * fixed tables here. The names found are logged and returned, and conflict_result_to_json turns
 * the result into a JSON object. Table matching is by exact text, so letter case and the order of
 * modifiers count.
 */
#include "node/conflict_check.h"

#include <string_view>

#include "core/logger.h"
#include "node/resolve_shortcuts.h"

namespace kivo {
namespace {

// Both views point at string literals, which last as long as the program, so rows own nothing.
struct ShortcutRow {
  std::string_view combo;
  std::string_view name;
};

// Combos must be spelt as normalise_conflict_query leaves them: a row containing "Ctrl", "Win" or
// "Alt" could never match. Modifiers are written in the order Cmd, Opt, Shift, so "Shift+Cmd+Z"
// does not find "Cmd+Shift+Z". A name may stand under several combos, as "Add Marker" does.
constexpr ShortcutRow kStaticShortcuts[] = {
    {"Cmd+1", "Load Memory A"},
    {"Cmd+2", "Load Memory B"},
    {"Cmd+3", "Load Memory C"},
    {"Cmd+4", "Load Memory D"},
    {"Cmd+5", "Load Memory E"},
    {"Cmd+6", "Load Memory F"},
    {"Cmd+7", "Load Memory G"},
    {"Cmd+8", "Load Memory H"},
    {"Opt+1", "Save Memory A"},
    {"Opt+2", "Save Memory B"},
    {"Opt+3", "Save Memory C"},
    {"Opt+4", "Save Memory D"},
    {"Opt+5", "Save Memory E"},
    {"Opt+6", "Save Memory F"},
    {"Opt+7", "Save Memory G"},
    {"Opt+8", "Save Memory H"},
    {"Cmd+D", "Disable/Enable Current Node"},
    {"Opt+D", "Disable/Enable All Nodes"},
    {"Shift+D", "Bypass All Grades"},
    {"Opt+P", "Add Parallel Node"},
    {"Opt+S", "Add Serial Node"},
    {"Cmd+S", "Save Project"},
    {"Cmd+Z", "Undo"},
    {"Cmd+Shift+Z", "Redo"},
    {"Cmd+C", "Copy"},
    {"Cmd+V", "Paste"},
    {"Opt+V", "Paste Attributes"},
    {"Cmd+A", "Select All"},
    {"Cmd+Shift+A", "Deselect All"},
    {"Cmd+T", "Add Transition"},
    {"Cmd+B", "Razor"},
    {"Cmd+Shift+S", "Save As"},
    {"Cmd+Y", "Add Version"},
    {"Cmd+F", "Cinema Viewer"},
    {"Cmd+R", "Retime Controls"},
    {"Cmd+Shift+W", "Video Scopes"},
    {"Cmd+Opt+W", "Split Screen"},
    {"Cmd+/", "Loop/Unloop"},
    {"Cmd+Opt+G", "Grab Still Frame"},
    {"Cmd+Opt+K", "Keyboard Customization"},
    {"Cmd+Home", "Reset Grades"},
    {"Cmd+I", "Import Media"},
    {"Cmd+E", "Export Project"},
    {"Cmd+N", "New Timeline"},
    {"Cmd+Shift+N", "New Bin"},
    {"Cmd+Q", "Quit Resolve"},
    {"Cmd+M", "Add Marker"},
    {"Opt+M", "Delete Marker"},
    {"Shift+M", "Modify Marker"},
    {"Shift+6", "Color Workspace"},
    {"Shift+2", "Media Workspace"},
    {"Shift+4", "Edit Workspace"},
    {"F9", "Insert Edit"},
    {"F10", "Overwrite Edit"},
    {"F11", "Replace Edit"},
    {"F12", "Place On Top Edit"},
    {"D", "Enable/Disable Clip"},
    {"M", "Add Marker"},
};

// Searched after the table above and under the same spelling rules. check_conflict does not add
// these rows when lookup_resolve_shortcut has answered.
constexpr ShortcutRow kSystemShortcuts[] = {
    {"Cmd+Shift+3", "macOS: Save screenshot to desktop"},
    {"Cmd+Shift+4", "macOS: Save screenshot as selection"},
    {"Cmd+Shift+5", "macOS: Screenshot / screen recording toolbar"},
    {"Cmd+Shift+6", "macOS: Touch Bar screenshot"},
    {"Cmd+Space", "macOS: Spotlight search"},
    {"Cmd+Tab", "macOS: Switch app"},
    {"Cmd+Opt+Esc", "macOS: Force Quit"},
    {"Opt+Shift+VolumeUp", "macOS: Fine volume up"},
    {"Opt+Shift+VolumeDown", "macOS: Fine volume down"},
    {"Opt+Shift+BrightnessUp", "macOS: Fine brightness up"},
    {"Opt+Shift+BrightnessDown", "macOS: Fine brightness down"},
};

// Copies the text between hits and puts `to` in place of each one. The search goes on behind the
// hit in the source text, so inserted text is not scanned again. `from` must not be empty, as the
// position would then never advance.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos);
  return out;
}

// Formats the names for the log line, as in ["Copy", "Paste"], or [] when there are none. Quotes
// and backslashes are escaped so the end of each name stays recognisable.
std::string quoted_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += '"';
    for (char c : names[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "]";
}

}  // namespace

std::string normalise_conflict_query(const std::string& hotkey) {
  // The innermost call runs first. "Ctrl+Alt+G" becomes "Cmd+Alt+G" and then "Cmd+Opt+G", which
  // matches the "Grab Still Frame" row.
  return replace_all(replace_all(replace_all(hotkey, "Ctrl", "Cmd"), "Win", "Cmd"), "Alt", "Opt");
}

ConflictResult check_conflict(const std::string& hotkey) {
  const std::string key = normalise_conflict_query(hotkey);
  ConflictResult result;
  // The result keeps the text as received; only the search uses the normalised key.
  result.hotkey = hotkey;
  // An answer with an empty list still counts as an answer: it means no conflict, and the tables
  // are not searched.
  if (auto loaded = lookup_resolve_shortcut(key)) {
    result.resolve_functions = std::move(*loaded);
  } else {
    const auto add_matches = [&](const auto& table) {
      for (const auto& row : table) {
        // Goes on after a hit, so every row with this combo is reported, in table order.
        if (row.combo == key) result.resolve_functions.emplace_back(row.name);
      }
    };
    add_matches(kStaticShortcuts);
    add_matches(kSystemShortcuts);
  }
  // Derived from the list, so the flag and the names cannot disagree.
  result.conflict = !result.resolve_functions.empty();
  log_line("check_conflict", "hotkey=" + hotkey + " conflict=" +
                                 (result.conflict ? "true" : "false") +
                                 " functions=" + quoted_list(result.resolve_functions));
  return result;
}

// is_windows goes out with its default of true, as check_conflict does not set it.
Json conflict_result_to_json(const ConflictResult& result) {
  Json out = Json::object();
  out["hotkey"] = result.hotkey;
  out["conflict"] = result.conflict;
  out["resolve_functions"] = result.resolve_functions;
  out["is_windows"] = result.is_windows;
  return out;
}

}  // namespace kivo
