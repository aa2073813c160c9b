/*
 * Links the local API to the shared GroupRegistry instance: lookups pass straight through, and a
 * switch is recorded there before it is announced.
 */
#include "node/api_group_ops.h"

#include "node/hotkey_dispatch.h"

namespace kivo {

std::vector<ApiGroup> snapshot_groups() { return GroupRegistry::instance().snapshot(); }

std::optional<ApiGroup> find_group(const std::string& id) {
  return GroupRegistry::instance().find(id);
}

void emit_groups_changed(const std::string& id, bool enabled) {
  // Recorded before the event goes out, so a listener that reads the registry in response finds
  // the new state.
  GroupRegistry::instance().set_enabled(id, enabled);
  if (App* app = hotkey_app_handle()) {
    Json payload = Json::object();
    payload["enabled"] = enabled;
    payload["id"] = id;
    app->emit_all("groups-changed", payload);
  }
}

std::vector<NodeSwitch> group_toggle_pairs(const ApiGroup& group) {
  std::vector<NodeSwitch> switches;
  for (const auto& [level_text, indexes] : group.sel) {
    const auto level = node_level(level_text);
    // An unknown level drops all its indexes but does not stop the others.
    if (!level) continue;
    for (const auto index : indexes) switches.push_back({*level, index});
  }
  return switches;
}

}  // namespace kivo
