#pragma once
// What the local HTTP API does with the node groups: list them, find one,
// turn its selection into toggles, and record a switch with the
// "groups-changed" event.
#include <optional>
#include <string>
#include <vector>

#include "node/group_registry.h"
#include "node/toggle_scripts.h"

namespace kivo {

std::vector<ApiGroup> snapshot_groups();
std::optional<ApiGroup> find_group(const std::string& id);

// Sets the record's `enabled` (when the id exists) and emits
// "groups-changed" {"enabled":..,"id":..} once a handle is published.
void emit_groups_changed(const std::string& id, bool enabled);

// One switch per selected node, levels kept together with their indexes in
// stored order; a level the scripts do not know is left out.
std::vector<NodeSwitch> group_toggle_pairs(const ApiGroup& group);

}  // namespace kivo
