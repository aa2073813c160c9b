#pragma once
// The node groups the page defines, as the native side keeps them: the wire
// form of one group (GroupState), the native record (ApiGroup), the
// process-wide registry by group id and the body of `sync_groups`.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json.h"

namespace kivo {

// Node level text -> node indices in the order sent. std::map keeps the
// levels in ascending byte order, the order the JSON form writes them in.
using NodeSelection = std::map<std::string, std::vector<std::uint32_t>>;

struct GroupState {
  std::string id;
  std::string name;
  std::string hk;
  bool enabled = false;
  NodeSelection sel;

  // Reads the object form (by key) or the array form (five elements by
  // position); `reason` gets the reader's message on failure.
  static std::optional<GroupState> from_json(const Json& v, std::string& reason);
};

struct ApiGroup {
  std::string id;
  std::string name;
  std::string hk;
  bool batch = false;  // never set by anything; written as false
  bool enabled = false;
  NodeSelection sel;
};

// (group id, hotkey text) pairs in the order the groups were sent.
using HotkeyMap = std::vector<std::pair<std::string, std::string>>;

// The process-wide map from group id to record, behind one lock held only
// for a swap, a copy or one flag change. Empty until the first sync.
class GroupRegistry {
 public:
  static GroupRegistry& instance();

  // Makes the records the whole content (the last record of an id wins).
  void replace(const std::vector<ApiGroup>& groups);
  // Copies of all records, sorted by id (byte order).
  std::vector<ApiGroup> snapshot() const;
  std::optional<ApiGroup> find(const std::string& id) const;
  // Sets one record's `enabled`; false when no record has that id.
  bool set_enabled(const std::string& id, bool enabled);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, ApiGroup> groups_;
};

std::vector<ApiGroup> api_group_from_state(const std::vector<GroupState>& states);
HotkeyMap group_hotkey_pairs(const std::vector<ApiGroup>& groups);
void set_api_groups(const std::vector<ApiGroup>& groups);

// {"batch":..,"enabled":..,"hk":..,"id":..,"name":..,"sel":{level:[..]}},
// keys in ascending byte order.
Json api_group_to_value(const ApiGroup& group);

// Where sync_groups hands the hotkey pairs: the hotkey side installs its
// map sync here (before any sync can come from the page). Without one the
// pairs are dropped.
void set_hotkey_map_sink(std::function<void(HotkeyMap)> sink);

// Body of the `sync_groups` command: hands the hotkey pairs on, then
// replaces the registry.
void sync_groups(const std::vector<GroupState>& groups);

}  // namespace kivo
