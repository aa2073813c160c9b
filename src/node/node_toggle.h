#pragma once
// Switching colour-page nodes on or off: `toggle_nodes` for the current
// clip (and timeline, colour group), `batch_toggle_nodes` for every clip of
// the timeline. Both check every toggle first, run one script and reply with
// the count of confirmed switches.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reply.h"
#include "node/node_replies.h"
#include "node/toggle_scripts.h"

namespace kivo {

// Decimal digits with an optional leading "+", at most 4294967295.
std::optional<std::uint32_t> parse_index_number(std::string_view text);

// [level, index text, ...] -> level and index, or the toggle's error text.
Outcome<NodeSwitch> parse_toggle(const std::vector<std::string>& toggle);

Outcome<ToggleResult> toggle_nodes(const ToggleList& toggles, bool enabled);
Outcome<ToggleResult> batch_toggle_nodes(const ToggleList& toggles, bool enabled);

}  // namespace kivo
