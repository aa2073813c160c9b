/*
 * Reads the grading application's keyboard preset and answers which functions belong to a key
 * combo. The file text is cut to its hexadecimal section, decoded to bytes and scanned twice: once
 * for names, once for key records, each record going to the nearest name before it. Loading parses
 * without the lock and stores the finished map under it; lookups and resets take the same lock.
 */
#include "node/resolve_shortcuts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/logger.h"
#include "core/small_file.h"
#include "core/text_words.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

std::mutex g_table_mutex;
std::optional<ShortcutMap> g_table;  // ShortcutTable

// Digits and capital letters stand for themselves, and 112 to 123 give F1 to F12 (113 - 111 = 2,
// so "F2"). Codes without a name keep a hexadecimal form: 127 becomes "VK(7f)".
std::string key_name(std::uint32_t code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
    return std::string(1, static_cast<char>(code));
  }
  if (code >= 112 && code <= 123) return std::string("F").append(std::to_string(code - 111));
  switch (code) {
    case 32: return "Space";
    case 33: return "PageUp";
    case 34: return "PageDown";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "VK(%02x)", code);
      return buf;
    }
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal section with every White_Space character dropped.
std::optional<std::vector<std::uint8_t>> decode_hex_section(std::string_view section) {
  std::string digits;
  for (std::string_view rest = section; !rest.empty();) {
    // White_Space characters are dropped wherever they stand.
    const std::string_view ch = rest.substr(0, utf8_sequence_length(rest[0]));
    // A character that trims to nothing is white space. The test takes whole UTF-8 characters, so
    // a multi-byte space is dropped too.
    if (trim_unicode_space(ch).empty()) {
      rest.remove_prefix(ch.size());
      continue;
    }
    if (ch.size() != 1 || hex_value(ch[0]) < 0) return std::nullopt;
    digits += ch[0];
    rest.remove_prefix(1);
  }
  // Two digits make one byte, so an odd count fails the whole decode.
  if (digits.size() % 2) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(hex_value(digits[i]) * 16 + hex_value(digits[i + 1])));
  }
  return bytes;
}

// A text run found in the bytes; offset is where the raw run starts, even when leading characters
// were dropped from the name.
struct NameRun {
  size_t offset;
  std::string name;
};

bool printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// Collects runs of printable ASCII stored as two bytes each, the character and then a zero, as in
// UTF-16LE. The bytes 47 00 72 00 61 00 62 00 give "Grab" at the offset of the 47. A miss moves on
// by one byte, so runs may start at odd offsets.
std::vector<NameRun> scan_names(const std::vector<std::uint8_t>& d) {
  std::vector<NameRun> names;
  const size_t n = d.size();
  size_t k = 0;
  while (k + 1 < n) {
    if (d[k + 1] != 0 || !printable(d[k])) {
      ++k;
      continue;
    }
    std::string run;
    size_t l = k;
    while (l + 1 < n && d[l + 1] == 0 && printable(d[l])) {
      run += static_cast<char>(d[l]);
      l += 2;
    }
    // Runs under four characters are ignored. The length is tested before leading punctuation
    // goes, so "(Cut" passes and is kept as "Cut"; a run with no letter or digit stays whole.
    if (run.size() >= 4) {
      size_t first = 0;
      while (first < run.size() && !std::isalnum(static_cast<unsigned char>(run[first]))) ++first;
      names.push_back({k, first < run.size() ? run.substr(first) : run});
    }
    k = l;
  }
  return names;
}

// Little-endian read; the caller must make sure that four bytes exist from `at` on.
std::uint32_t u32_at(const std::vector<std::uint8_t>& d, size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// A record is twelve bytes: the value 1, the flags, the key code from 32 to 127. Records need no
// alignment, so a mismatch moves one byte while a match skips the whole record. One name can own
// several records and one combo can collect several names; a record before the first name is
// dropped.
ShortcutMap scan_records(const std::vector<std::uint8_t>& d, const std::vector<NameRun>& names) {
  ShortcutMap map;
  size_t r = 0;
  while (r + 12 <= d.size()) {
    const std::uint32_t key = u32_at(d, r + 8);
    if (u32_at(d, r) != 1 || key < 32 || key > 127) {
      ++r;
      continue;
    }
    // Names are in offset order: the owner is the last one at or before r.
    const NameRun* owner = nullptr;
    for (const auto& name : names) {
      if (name.offset > r) break;
      owner = &name;
    }
    if (owner) map[shortcut_combo(u32_at(d, r + 4), key)].push_back(owner->name);
    r += 12;
  }
  return map;
}

// A value that is not valid UTF-8 counts as unset, so the path search falls through to its next
// choice.
std::optional<std::string> env_value(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

}  // namespace

// The modifiers are added in a fixed order because the text is the map key and must match a lookup
// exactly. Flags 0x600 with key code 90 give "Cmd+Shift+Z"; other flag bits are ignored.
std::string shortcut_combo(std::uint32_t flags, std::uint32_t key_code) {
  std::string combo;
  if (flags & 0x400) combo += "Cmd+";
  if (flags & 0x800) combo += "Opt+";
  if (flags & 0x200) combo += "Shift+";
  if (flags & 0x1000) combo += "Ctrl+";
  return combo + key_name(key_code);
}

std::optional<ShortcutMap> parse_keyboard_preset(std::string_view text) {
  static constexpr std::string_view kOpen = "<PresetListBA>";
  static constexpr std::string_view kClose = "</PresetListBA>";
  const size_t open = text.find(kOpen);
  const size_t close = text.find(kClose);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
  const size_t start = open + kOpen.size();
  // With the closing tag ahead of the opening one, the length computed below would wrap around.
  if (close < start) return std::nullopt;
  const auto bytes = decode_hex_section(text.substr(start, close - start));
  // Fewer than sixteen bytes make the file unusable. Enough bytes without any record give an empty
  // map, which still counts as loaded.
  if (!bytes || bytes->size() < 16) return std::nullopt;
  return scan_records(*bytes, scan_names(*bytes));
}

std::string windows_keyboard_preset_path(
    const std::function<std::optional<std::string>(const char*)>& env) {
  std::string base;
  if (auto appdata = env("APPDATA")) {
    base = *appdata;
  } else if (auto profile = env("USERPROFILE")) {
    base = *profile;
  } else {
    base = "C:\\";
  }
  return base + "\\Blackmagic Design\\DaVinci Resolve\\Preferences\\keyboard.preset.xml";
}

std::filesystem::path keyboard_preset_path() {
  if (auto file = env_value("KIVO_RESOLVE_KEYBOARD_PRESET"); file && !file->empty()) return *file;
  std::filesystem::path base;
  if (auto data = env_value("XDG_DATA_HOME"); data && !data->empty()) {
    base = *data;
  } else {
    base = std::filesystem::path(env_value("HOME").value_or("")) / ".local" / "share";
  }
  return base / "DaVinciResolve" / "Preferences" / "keyboard.preset.xml";
}

void load_resolve_shortcuts() {
  const std::string path = keyboard_preset_path().string();
  std::optional<ShortcutMap> map;
  if (const auto text = read_small_file(path); text && is_valid_utf8(*text)) {
    map = parse_keyboard_preset(*text);
  }
  // Unreadable, non-UTF-8 and unparsable files all end here, and the table keeps whatever it held
  // before.
  if (!map) {
    log_line("hotkey", "M8-C2: no keyboard.preset.xml at " + path +
                           " \u2014 falling back to static table");
    return;
  }
  // The number counts combos, not names, and is read before the map is moved away.
  log_line("hotkey", "M8-C2: loaded " + std::to_string(map->size()) +
                         " dynamic shortcuts from " + path);
  std::lock_guard lock(g_table_mutex);
  g_table = std::move(map);
}

void forget_resolve_shortcuts() {
  std::lock_guard lock(g_table_mutex);
  g_table.reset();
}

std::optional<std::vector<std::string>> lookup_resolve_shortcut(const std::string& combo) {
  std::lock_guard lock(g_table_mutex);
  if (!g_table) return std::nullopt;
  const auto it = g_table->find(combo);
  // The names are copied while the lock is held, so the result outlives a later load or reset.
  return it == g_table->end() ? std::vector<std::string>{} : it->second;
}

}  // namespace kivo
