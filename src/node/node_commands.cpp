#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> node_command_rows() { return {}; }

}  // namespace kivo
