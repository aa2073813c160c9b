#pragma once
// The Lua programs that switch colour-page nodes, one program per request.
// Each toggle is [level, index text, ...]; toggles with fewer than two texts
// or an unknown level produce no line, and the index text goes into the Lua
// unchanged (callers pass it in plain decimal). The program prints how many
// switches the application confirmed.
#include <string>
#include <vector>

namespace kivo {

using ToggleList = std::vector<std::vector<std::string>>;

// Timeline nodes, the current clip and the current clip's colour group.
std::string build_toggle_script(const ToggleList& toggles, bool enabled);
// Timeline nodes, and the nodes of every clip of every video track (and of
// each such clip's colour group).
std::string build_batch_toggle_script(const ToggleList& toggles, bool enabled);

}  // namespace kivo
