/*
 * Reads node groups from JSON, turns them into native records and keeps those in a process-wide
 * map by id. sync_groups is the main path: it converts the states, hands their hotkey pairs to the
 * installed sink and then replaces the registry's content. Both JSON readers share read_selection
 * and stop at the first bad value, leaving its message in the reason. The registry and the sink
 * have separate mutexes, and the sink is called with neither held by this code.
 */
#include "node/group_registry.h"

#include <algorithm>

#include "core/json_values.h"

namespace kivo {
namespace {

constexpr const char* kStructName = "struct GroupState";

// All or nothing: one bad index discards the whole selection. An empty object is valid and gives
// an empty selection.
std::optional<NodeSelection> read_selection(const Json& v, std::string& reason) {
  if (!v.is_object()) {
    reason = args::invalid_type(v, "a map");
    return std::nullopt;
  }
  NodeSelection sel;
  for (const auto& [level, list] : v.items()) {
    if (!list.is_array()) {
      reason = args::invalid_type(list, "a sequence");
      return std::nullopt;
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(list.size());
    for (const auto& e : list) {
      auto n = args::as_u32(e, reason);
      if (!n) return std::nullopt;
      indices.push_back(*n);
    }
    sel[level] = std::move(indices);
  }
  return sel;
}

// Keys may come in any order and unknown ones are ignored. A missing name is allowed and stays
// empty.
std::optional<GroupState> from_object(const Json& v, std::string& reason) {
  GroupState g;
  // Presence is tracked apart from the values, because an empty id or a false enabled is a valid
  // value that looks like the default.
  bool has_id = false, has_hk = false, has_enabled = false, has_sel = false;
  for (const auto& [key, value] : v.items()) {
    if (key == "id" || key == "name" || key == "hk") {
      auto t = args::as_text(value, reason);
      if (!t) return std::nullopt;
      if (key == "id") g.id = std::move(*t), has_id = true;
      else if (key == "name") g.name = std::move(*t);
      else g.hk = std::move(*t), has_hk = true;
    } else if (key == "enabled") {
      auto b = args::as_bool(value, reason);
      if (!b) return std::nullopt;
      g.enabled = *b;
      has_enabled = true;
    } else if (key == "sel") {
      auto s = read_selection(value, reason);
      if (!s) return std::nullopt;
      g.sel = std::move(*s);
      has_sel = true;
    }
  }
  // The order decides which missing field is reported: an empty object names "id".
  const std::pair<bool, const char*> required[] = {
      {has_id, "id"}, {has_hk, "hk"}, {has_enabled, "enabled"}, {has_sel, "sel"}};
  for (const auto& [present, key] : required) {
    if (!present) {
      reason = std::string("missing field `") + key + "`";
      return std::nullopt;
    }
  }
  return g;
}

// By position all five are needed, the name included: id, name, hk, enabled, sel.
std::optional<GroupState> from_array(const Json& v, std::string& reason) {
  // Checked before any element is read, so the indices 0 to 4 below exist.
  if (v.size() < 5) {
    reason = "invalid length " + std::to_string(v.size()) + ", expected " + kStructName +
             " with 5 elements";
    return std::nullopt;
  }
  if (v.size() > 5) {
    reason = "invalid length " + std::to_string(v.size()) + ", expected fewer elements in array";
    return std::nullopt;
  }
  GroupState g;
  auto id = args::as_text(v[0], reason);
  if (!id) return std::nullopt;
  auto name = args::as_text(v[1], reason);
  if (!name) return std::nullopt;
  auto hk = args::as_text(v[2], reason);
  if (!hk) return std::nullopt;
  auto enabled = args::as_bool(v[3], reason);
  if (!enabled) return std::nullopt;
  auto sel = read_selection(v[4], reason);
  if (!sel) return std::nullopt;
  return GroupState{std::move(*id), std::move(*name), std::move(*hk), *enabled, std::move(*sel)};
}

std::mutex g_sink_mutex;
std::function<void(HotkeyMap)> g_sink;  // guarded by g_sink_mutex

}  // namespace

std::optional<GroupState> GroupState::from_json(const Json& v, std::string& reason) {
  if (v.is_object()) return from_object(v, reason);
  if (v.is_array()) return from_array(v, reason);
  reason = args::invalid_type(v, kStructName);
  return std::nullopt;
}

// Built on the first call; the language makes that initialisation safe across threads.
GroupRegistry& GroupRegistry::instance() {
  static GroupRegistry registry;
  return registry;
}

void GroupRegistry::replace(const std::vector<ApiGroup>& groups) {
  // Built before the lock: a reader sees the whole old map or the whole new.
  std::unordered_map<std::string, ApiGroup> fresh;
  for (const auto& g : groups) fresh.insert_or_assign(g.id, g);
  std::lock_guard lock(mutex_);
  // The old records end up in the local map, which is destroyed after the lock is released, so
  // readers do not wait for that.
  groups_.swap(fresh);
}

std::vector<ApiGroup> GroupRegistry::snapshot() const {
  std::vector<ApiGroup> out;
  {
    std::lock_guard lock(mutex_);
    out.reserve(groups_.size());
    for (const auto& [id, g] : groups_) out.push_back(g);
  }
  // The hash map has no fixed order, so sorting makes the result repeatable; it works on the copy,
  // outside the lock.
  std::sort(out.begin(), out.end(), [](const ApiGroup& a, const ApiGroup& b) { return a.id < b.id; });
  return out;
}

// The result is a copy: it survives a later replace, and changing it does not change the registry.
std::optional<ApiGroup> GroupRegistry::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = groups_.find(id);
  if (it == groups_.end()) return std::nullopt;
  return it->second;
}

// The change lasts until the next replace, which brings in the flag from its own records.
bool GroupRegistry::set_enabled(const std::string& id, bool enabled) {
  std::lock_guard lock(mutex_);
  auto it = groups_.find(id);
  if (it == groups_.end()) return false;
  it->second.enabled = enabled;
  return true;
}

std::vector<ApiGroup> api_group_from_state(const std::vector<GroupState>& states) {
  std::vector<ApiGroup> out;
  out.reserve(states.size());
  // The values follow the field order of ApiGroup, and the literal false is batch.
  for (const auto& s : states) out.push_back(ApiGroup{s.id, s.name, s.hk, false, s.enabled, s.sel});
  return out;
}

// Repeated ids stay as separate pairs, unlike in the registry, where one record per id remains.
HotkeyMap group_hotkey_pairs(const std::vector<ApiGroup>& groups) {
  HotkeyMap pairs;
  pairs.reserve(groups.size());
  for (const auto& g : groups) pairs.emplace_back(g.id, g.hk);
  return pairs;
}

void set_api_groups(const std::vector<ApiGroup>& groups) { GroupRegistry::instance().replace(groups); }

Json api_group_to_value(const ApiGroup& group) {
  // Starting from an object makes an empty selection come out as {} and not as null.
  Json sel = Json::object();
  for (const auto& [level, indices] : group.sel) sel[level] = indices;
  Json v = Json::object();
  v["batch"] = group.batch;
  v["enabled"] = group.enabled;
  v["hk"] = group.hk;
  v["id"] = group.id;
  v["name"] = group.name;
  v["sel"] = std::move(sel);
  return v;
}

// An empty function removes the sink. A sync that has already copied the old one may still call it
// afterwards.
void set_hotkey_map_sink(std::function<void(HotkeyMap)> sink) {
  std::lock_guard lock(g_sink_mutex);
  g_sink = std::move(sink);
}

void sync_groups(const std::vector<GroupState>& groups) {
  const std::vector<ApiGroup> records = api_group_from_state(groups);
  std::function<void(HotkeyMap)> sink;
  {
    std::lock_guard lock(g_sink_mutex);
    // Copied so that the call runs without the lock; a sink that installs another sink would
    // otherwise deadlock.
    sink = g_sink;
  }
  // While the sink runs, the registry still holds the previous groups.
  if (sink) sink(group_hotkey_pairs(records));
  set_api_groups(records);
}

}  // namespace kivo
