/*
 * Decodes the path's native bytes lossily, so the text may no longer name the file.
 */
#include "core/path_text.h"

#include "core/utf8_text.h"

namespace kivo {

std::string path_text(const std::filesystem::path& p) { return decode_utf8_lossy(p.native()); }

}  // namespace kivo
