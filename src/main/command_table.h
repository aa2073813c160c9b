#pragma once
// The command table: the one place where native commands are registered.
// Each area contributes its rows through one function declared in its
// command_rows.h; the table joins them.
#include <vector>

#include "bilibili_loopback/command_rows.h"
#include "commands/command_rows.h"
#include "core/command_row.h"
#include "node/command_rows.h"

namespace kivo {

std::vector<CommandRow> shell_command_rows();     // main/shell_commands.cpp
std::vector<CommandRow> session_command_rows();   // main/session_commands.cpp

// Every row, in table order.
std::vector<CommandRow> command_table();

}  // namespace kivo
