#pragma once
// The node-switching and hotkey commands' rows of the command table.
#include <vector>

#include "core/command_row.h"

namespace kivo {

std::vector<CommandRow> node_command_rows();    // node/node_commands.cpp
std::vector<CommandRow> hotkey_command_rows();  // node/hotkey_commands.cpp

}  // namespace kivo
