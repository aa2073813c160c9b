#pragma once
// The grading application's own keyboard shortcuts, read once at start-up
// from its keyboard preset file into the process-wide shortcut table.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Combo text ("Cmd+Shift+Z") -> function names, in file order.
using ShortcutMap = std::map<std::string, std::vector<std::string>>;

// Reads the preset file and stores its map (or logs the fallback line).
void load_resolve_shortcuts();

// Back to no map, as in a fresh process.
void forget_resolve_shortcuts();

// nullopt while no preset was loaded; else the names under `combo` (maybe
// none).
std::optional<std::vector<std::string>> lookup_resolve_shortcut(const std::string& combo);

// Where the preset file is looked for on this machine: $KIVO_RESOLVE_KEYBOARD_PRESET
// when set, else the application's per-user preferences under
// $XDG_DATA_HOME (else ~/.local/share).
std::filesystem::path keyboard_preset_path();

// The Windows location, from a reader of environment variables that gives
// nothing for a variable that is unset or not valid Unicode.
std::string windows_keyboard_preset_path(
    const std::function<std::optional<std::string>(const char*)>& env);

// The whole file text to the map; nothing when the file is unusable.
std::optional<ShortcutMap> parse_keyboard_preset(std::string_view file_text);

// The combo text of one record's flags and key code.
std::string shortcut_combo(std::uint32_t flags, std::uint32_t key_code);

}  // namespace kivo
