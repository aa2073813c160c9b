#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> loopback_command_rows() { return {}; }

}  // namespace kivo
