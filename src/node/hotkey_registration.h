#pragma once
// Turning a hotkey map into system-wide registrations, and the table the
// hotkey thread looks fired ids up in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "node/hotkey_map.h"

namespace kivo {

struct ParsedHotkey {
  unsigned modifiers = 0;  // platform::kMod* bits
  unsigned virtual_key = 0;
};

// "Mod+Mod+Key", split at every "+": the last piece must be a known key word
// (exact case); unknown modifier words are passed over.
std::optional<ParsedHotkey> parse_hotkey_text(std::string_view text);

// Drops every registration of the last pass, then registers each pair that
// parses under a fresh id and records id -> text. Logs every step.
void register_global_hotkeys(const HotkeyMap& pairs);

// The texts of the last pass that are not registered system-wide (they did
// not parse, or the display refused them), each once, in the pairs' order.
std::vector<std::string> unregistered_hotkeys();

// The window-only texts when they differ from what this returned last (an
// empty list at start), so the page hears of each change once.
std::optional<std::vector<std::string>> take_unregistered_change();

// Releases the calling thread's registrations and forgets the table, both
// window-only lists and the ids spent (the next id is 1): what a new hotkey
// thread starts from.
void forget_global_hotkeys();

// Looks `id` up in the binding table and, when found, calls `on_found` with
// its text while the table lock is held.
void with_bound_hotkey(int id, const std::function<void(const std::string&)>& on_found);

// The next hotkey id: 1, 2, ... up to 0xBFFF (the platform's last
// application id), then 1 again.
int next_hotkey_id();

}  // namespace kivo
