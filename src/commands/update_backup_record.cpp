/*
 * Turns a backup record into JSON text and reads such text back. Reading has two stages: a parser
 * callback notes keys repeated within one object, then Reader walks the finished tree and stops at
 * the first problem, leaving its description in the caller's `reason`. The stages share Reader's
 * `repeated` set, so the parse has to finish before the walk begins.
 */
#include "commands/update_backup_record.h"

#include <set>
#include <utility>

#include "core/json_values.h"
#include "core/json.h"

namespace kivo {
namespace {

// Depths at which the parser reports the keys of the record and of an entry.
constexpr int kRecordDepth = 1;
// Keys of the root object are at 1; the entries array and the entry object each add a level,
// giving 3. A record written as a list gives 3 too, as its outer array takes the root object's
// level.
constexpr int kEntryDepth = 3;

// The length 2 is given explicitly because a plain literal would end at its NUL, and the NUL would
// drop out of the search.
bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

struct Reader {
  std::string& reason;
  // Filled during parsing and only read during the walk. A repeat is known by depth and key, not
  // by which object held it.
  std::set<std::pair<int, std::string>> repeated;  // (depth, key)

  bool fail(std::string text) {
    reason = std::move(text);
    return false;
  }

  // Only the keys the record uses are asked about, so a repeated unknown key is ignored like the
  // key itself.
  bool check_repeats(int depth, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
      if (repeated.count({depth, key})) return fail(std::string("duplicate field `") + key + "`");
    return true;
  }

  // Both forms, [path, name] and {"originalPath", "backupName"}, are reduced to two pointers into
  // `v`, so the checks below are written once. `name` stays null when an object has no backupName.
  bool entry(const Json& v, UpdateBackupEntry& out) {
    const Json* path = nullptr;
    const Json* name = nullptr;
    if (v.is_array()) {
      if (v.size() != 2)
        return fail("invalid length " + std::to_string(v.size()) +
                    ", expected struct UpdateBackupEntry with 2 elements");
      path = &v[0];
      name = &v[1];
    } else if (v.is_object()) {
      if (!check_repeats(kEntryDepth, {"originalPath", "backupName"})) return false;
      if (auto it = v.find("originalPath"); it != v.end()) path = &*it;
      if (auto it = v.find("backupName"); it != v.end()) name = &*it;
      if (!path) return fail("missing field `originalPath`");
    } else {
      return fail(args::invalid_type(v, "struct UpdateBackupEntry"));
    }
    auto text = args::as_text(*path, reason);
    if (!text) return false;
    out.original_path = std::move(*text);
    // An absent name and an explicit null mean the same: no copy was saved, and backup_name stays
    // empty.
    if (name && !name->is_null()) {
      auto backup = args::as_text(*name, reason);
      if (!backup) return false;
      // The copy is read from the backup's own folder: a name that could
      // point elsewhere ("../x", "/etc/x", "a/b") is refused.
      if (!is_plain_file_name(*backup))
        return fail("invalid value: " + describe_json_value(*name) +
                    ", expected a file name inside the backup folder");
      out.backup_name = std::move(*backup);
    }
    return true;
  }

  bool record(const Json& v, UpdateBackupManifest& out) {
    const Json* entries = nullptr;
    if (v.is_array()) {
      if (v.size() != 1)
        return fail("invalid length " + std::to_string(v.size()) +
                    ", expected struct UpdateBackupManifest with 1 element");
      entries = &v[0];
    } else if (v.is_object()) {
      if (!check_repeats(kRecordDepth, {"entries"})) return false;
      auto it = v.find("entries");
      if (it == v.end()) return fail("missing field `entries`");
      entries = &*it;
    } else {
      return fail(args::invalid_type(v, "struct UpdateBackupManifest"));
    }
    if (!entries->is_array()) return fail(args::invalid_type(*entries, "a sequence"));
    for (const Json& e : *entries) {
      UpdateBackupEntry parsed;
      // On failure `out` may already hold earlier entries; the caller drops the whole record then.
      if (!entry(e, parsed)) return false;
      out.entries.push_back(std::move(parsed));
    }
    return true;
  }
};

}  // namespace

std::string update_backup_record_text(const UpdateBackupManifest& record) {
  Json entries = Json::array();
  for (const auto& e : record.entries) {
    Json entry = Json::object();
    entry["originalPath"] = e.original_path;
    // The key is written even without a copy, as null. Both arms are made Json because the
    // conditional needs one common type.
    entry["backupName"] = e.backup_name ? Json(*e.backup_name) : Json(nullptr);
    entries.push_back(std::move(entry));
  }
  Json root = Json::object();
  root["entries"] = std::move(entries);
  return root.dump(2);
}

std::optional<UpdateBackupManifest> parse_update_backup_record(const std::string& text,
                                                               std::string& reason) {
  Reader reader{reason, {}};
  // The parsed tree keeps one value per key, so repeats are noted while parsing.
  std::vector<std::set<std::string>> open_objects;
  // The stack mirrors the objects being parsed, so equal keys in two sibling entries are not
  // repeats. For {"entries":[],"entries":[]} the second insert fails at depth 1, and (1,
  // "entries") later becomes the duplicate-field error. Returning true keeps the parsed value in
  // the tree.
  auto note_keys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == Json::parse_event_t::key && !open_objects.empty()) {
      const auto key = parsed.get<std::string>();
      if (!open_objects.back().insert(key).second) reader.repeated.insert({depth, key});
    }
    return true;
  };
  Json v;
  try {
    v = Json::parse(text, note_keys);
  } catch (const Json::exception& e) {
    reason = json_error_text(e);
    return std::nullopt;
  }
  UpdateBackupManifest record;
  if (!reader.record(v, record)) return std::nullopt;
  return record;
}

}  // namespace kivo
