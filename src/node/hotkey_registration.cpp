/*
 * Parses hotkey texts, registers them with the platform under numeric ids and keeps the table that
 * leads from an id back to its text. register_global_hotkeys replaces the whole set and collects
 * the texts that failed, and take_unregistered_change reports that list only when it differs from
 * the last one reported. One mutex guards the table and both lists, while the id counter is
 * atomic.
 */
#include "node/hotkey_registration.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/logger.h"
#include "platform/global_hotkeys.h"

namespace kivo {
namespace {

// The highest id handed out; after 0xBFFF (49151) the numbering starts again at 1.
constexpr int kLastHotkeyId = 0xBFFF;

std::mutex g_table_mutex;
std::unordered_map<std::int32_t, std::string> g_bindings;  // HotkeyBindingTable
std::vector<std::string> g_unregistered;                     // guarded by g_table_mutex
std::vector<std::string> g_announced;                        // guarded by g_table_mutex

// The caller holds g_table_mutex. A text shared by several groups is listed once, at its first
// place.
void remember_unregistered(const std::string& text) {
  if (std::find(g_unregistered.begin(), g_unregistered.end(), text) == g_unregistered.end())
    g_unregistered.push_back(text);
}
std::atomic<int> g_id_counter{1};

// Spelling and case must match exactly, so "a" has no code. Capital letters and digits use their
// own character code: "A" gives 0x41.
std::optional<unsigned> key_code(std::string_view word) {
  if (word.size() == 1) {
    const char c = word[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<unsigned>(c);
    return std::nullopt;
  }
  if (word.size() >= 2 && word.size() <= 3 && word[0] == 'F') {
    static constexpr std::string_view names[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                 "F7", "F8", "F9", "F10", "F11", "F12"};
    // Whole names are compared, so "F0" and "F13" fail; "F5" is at index 4 and gives 0x74.
    for (unsigned i = 0; i < 12; ++i) {
      if (word == names[i]) return 0x70 + i;
    }
    return std::nullopt;
  }
  static const std::pair<std::string_view, unsigned> named[] = {
      {"Up", 0x26},     {"ArrowUp", 0x26},   {"Down", 0x28},      {"ArrowDown", 0x28},
      {"Left", 0x25},   {"ArrowLeft", 0x25}, {"Right", 0x27},     {"ArrowRight", 0x27},
      {"Esc", 0x1B},    {"Escape", 0x1B},    {"Tab", 0x09},       {"Enter", 0x0D},
      {"Return", 0x0D}, {"Space", 0x20},     {"Backspace", 0x08}, {"Delete", 0x2E},
      {"Insert", 0x2D}, {"Home", 0x24},      {"End", 0x23},       {"PageUp", 0x21},
      {"PageDown", 0x22},
  };
  for (const auto& [name, code] : named) {
    if (word == name) return code;
  }
  return std::nullopt;
}

unsigned modifier_flag(std::string_view word) {
  if (word == "Alt" || word == "Opt") return platform::kModAlt;
  if (word == "Ctrl" || word == "Control") return platform::kModControl;
  if (word == "Shift") return platform::kModShift;
  if (word == "Win" || word == "Cmd" || word == "Meta") return platform::kModWin;
  return 0;
}

}  // namespace

// The key is what follows the last plus and the modifiers are the words before it. "Ctrl+Shift+F5"
// gives key 0x74 with the control and shift flags, "F5" alone gives no modifiers, and "Ctrl+"
// fails for its empty key.
std::optional<ParsedHotkey> parse_hotkey_text(std::string_view text) {
  const size_t last_plus = text.rfind('+');
  const std::string_view key = last_plus == std::string_view::npos ? text
                                                                    : text.substr(last_plus + 1);
  const auto code = key_code(key);
  if (!code) return std::nullopt;
  ParsedHotkey parsed{0, *code};
  if (last_plus == std::string_view::npos) return parsed;
  std::string_view mods = text.substr(0, last_plus);
  while (true) {
    const size_t plus = mods.find('+');
    // For the last word plus is npos, and substr then takes all that remains.
    parsed.modifiers |= modifier_flag(mods.substr(0, plus));
    if (plus == std::string_view::npos) break;
    mods.remove_prefix(plus + 1);
  }
  return parsed;
}

int next_hotkey_id() {
  int id = g_id_counter.load();
  int next;
  // A failed exchange puts the current counter into id, so next is worked out afresh and two
  // callers cannot take the same step.
  do {
    next = id >= kLastHotkeyId ? 1 : id + 1;
  } while (!g_id_counter.compare_exchange_weak(id, next));
  return id;
}

void register_global_hotkeys(const HotkeyMap& pairs) {
  std::lock_guard lock(g_table_mutex);
  // The old set goes first, so that a combination present in both sets is not still held by us
  // when it is registered again.
  for (const auto& [id, text] : g_bindings) platform::unregister_hotkey(id);
  g_bindings.clear();
  g_unregistered.clear();
  for (const auto& [group, text] : pairs) {
    const auto parsed = parse_hotkey_text(text);
    if (!parsed) {
      log_line("global_hotkey", "skipping unparseable hotkey combo: \"" + text + "\"");
      remember_unregistered(text);
      // A failure costs only this pair; the rest are still tried.
      continue;
    }
    const int id = next_hotkey_id();
    if (!platform::register_hotkey(id, parsed->modifiers, parsed->virtual_key)) {
      log_line("global_hotkey", "failed to register hotkey \"" + text + "\": already in use?");
      remember_unregistered(text);
      continue;
    }
    // Entered only after the platform accepted it, so the table holds just the ids that need
    // unregistering later.
    g_bindings.emplace(id, text);
    log_line("global_hotkey", "registered hotkey id=" + std::to_string(id) + " hk=\"" + text +
                                  "\" group=\"" + group + "\"");
  }
  log_line("global_hotkey", "hotkey_map synced: " + std::to_string(g_bindings.size()) +
                                " registered");
}

std::vector<std::string> unregistered_hotkeys() {
  std::lock_guard lock(g_table_mutex);
  return g_unregistered;
}

// The order of the texts counts as a difference too. A list that became empty is also a change and
// is returned as an empty list, not as nullopt.
std::optional<std::vector<std::string>> take_unregistered_change() {
  std::lock_guard lock(g_table_mutex);
  if (g_unregistered == g_announced) return std::nullopt;
  g_announced = g_unregistered;
  return g_announced;
}

void forget_global_hotkeys() {
  std::lock_guard lock(g_table_mutex);
  for (const auto& [id, text] : g_bindings) platform::unregister_hotkey(id);
  platform::release_thread_hotkeys();
  g_bindings.clear();
  g_unregistered.clear();
  g_announced.clear();
  g_id_counter.store(1);
}

// The callback runs under the table lock, so it must not call a function here that takes that
// lock, or it deadlocks. For an unknown id it is not called.
void with_bound_hotkey(int id, const std::function<void(const std::string&)>& on_found) {
  std::lock_guard lock(g_table_mutex);
  const auto it = g_bindings.find(id);
  if (it != g_bindings.end()) on_found(it->second);
}

}  // namespace kivo
