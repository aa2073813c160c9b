#include "main/command_table.h"

namespace kivo {

std::vector<CommandRow> file_command_rows() { return {}; }

}  // namespace kivo
