#include "commands/utf8_text.h"

#include "node/utf8_text.h"

namespace kivo {

bool is_utf8(std::string_view bytes) { return is_valid_utf8(bytes); }

std::string path_text(const std::filesystem::path& p) { return decode_utf8_lossy(p.native()); }

}  // namespace kivo
