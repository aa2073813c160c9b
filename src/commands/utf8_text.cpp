/*
 * Passes a path's native bytes unconverted to the lossy UTF-8 decoder.
 */
#include "commands/utf8_text.h"

#include "node/utf8_text.h"

namespace kivo {

std::string path_text(const std::filesystem::path& p) { return decode_utf8_lossy(p.native()); }

}  // namespace kivo
