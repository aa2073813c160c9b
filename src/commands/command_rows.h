#pragma once
// The plugin-file commands' rows of the command table.
#include <vector>

#include "core/command_row.h"

namespace kivo {

std::vector<CommandRow> file_command_rows();     // commands/file_commands.cpp
std::vector<CommandRow> package_command_rows();  // commands/package_commands.cpp

}  // namespace kivo
