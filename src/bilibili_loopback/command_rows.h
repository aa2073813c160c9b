#pragma once
// The video loopback's rows of the command table.
#include <vector>

#include "core/command_row.h"

namespace kivo {

std::vector<CommandRow> loopback_command_rows();  // bilibili_loopback/loopback_commands.cpp

}  // namespace kivo
