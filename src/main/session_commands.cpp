#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> session_command_rows() { return {}; }

}  // namespace kivo
