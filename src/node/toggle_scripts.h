#pragma once
// The Lua programs that switch colour-page nodes, one program per request.
// Each switch is a level and a node index, written into the Lua as a
// decimal number; the program prints how many switches the application
// confirmed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The toggles as the page and the command table send them: [level, index text, ...].
using ToggleList = std::vector<std::vector<std::string>>;

enum class NodeLevel { timeline, clip, group_pre, group_post };

// "timeline", "clip", "group_pre", "group_post" (exactly that case).
std::optional<NodeLevel> node_level(std::string_view text);

struct NodeSwitch {
  NodeLevel level;
  std::uint32_t index;
  bool operator==(const NodeSwitch&) const = default;
};

// Timeline nodes, the current clip and the current clip's colour group.
std::string build_toggle_script(const std::vector<NodeSwitch>& switches, bool enabled);
// Timeline nodes, and the nodes of every clip of every video track (and of
// each such clip's colour group).
std::string build_batch_toggle_script(const std::vector<NodeSwitch>& switches, bool enabled);

}  // namespace kivo
