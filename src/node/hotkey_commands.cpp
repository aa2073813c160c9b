#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> hotkey_command_rows() { return {}; }

}  // namespace kivo
