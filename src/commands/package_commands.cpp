#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> package_command_rows() { return {}; }

}  // namespace kivo
