#include "node/api_group_ops.h"

#include "node/hotkey_dispatch.h"

namespace kivo {

std::vector<ApiGroup> snapshot_groups() { return GroupRegistry::instance().snapshot(); }

std::optional<ApiGroup> find_group(const std::string& id) {
  return GroupRegistry::instance().find(id);
}

void emit_groups_changed(const std::string& id, bool enabled) {
  GroupRegistry::instance().set_enabled(id, enabled);
  if (App* app = hotkey_app_handle()) {
    Json payload = Json::object();
    payload["enabled"] = enabled;
    payload["id"] = id;
    app->emit_all("groups-changed", payload);
  }
}

ToggleList group_toggle_pairs(const ApiGroup& group) {
  ToggleList toggles;
  for (const auto& [level, indexes] : group.sel) {
    for (const auto index : indexes) toggles.push_back({level, std::to_string(index)});
  }
  return toggles;
}

}  // namespace kivo
