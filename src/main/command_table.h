#pragma once
// The command table: the one place where native commands are registered.
// Each area contributes its rows through one function; the table joins them.
#include <vector>

#include "main/command_row.h"

namespace kivo {

std::vector<CommandRow> shell_command_rows();     // main/shell_commands.cpp
std::vector<CommandRow> session_command_rows();   // main/session_commands.cpp
std::vector<CommandRow> file_command_rows();      // commands/file_commands.cpp
std::vector<CommandRow> package_command_rows();   // commands/package_commands.cpp
std::vector<CommandRow> node_command_rows();      // node/node_commands.cpp
std::vector<CommandRow> hotkey_command_rows();    // node/hotkey_commands.cpp
std::vector<CommandRow> loopback_command_rows();  // bilibili_loopback/loopback_commands.cpp

// Every row, in table order.
std::vector<CommandRow> command_table();

}  // namespace kivo
