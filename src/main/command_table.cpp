/*
 * Calls each area's row function in the listed order and moves the results into one vector, so
 * that list sets the table order.
 */
#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> command_table() {
  std::vector<CommandRow> rows;
  for (auto part : {shell_command_rows, session_command_rows, file_command_rows,
                    package_command_rows, node_command_rows, hotkey_command_rows,
                    loopback_command_rows}) {
    for (auto& row : part()) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kivo
