#pragma once
// The drop-file block (CF_HDROP) that a file drag offers: a 20-byte
// DROPFILES header (list offset 20, point 0,0, client coordinates, wide
// names), then each path in UTF-16 with a zero unit after it, then one more
// zero unit. Every integer is little-endian.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/system_error.h"

namespace kivo::platform {

inline constexpr std::size_t kDropFilesHeaderSize = 20;

// Paths the list cannot carry: a U+0000 inside a path would split it into
// two wrong names at the target, and an empty path would read as the list's
// end, hiding every path after it.
bool breaks_drop_list(std::string_view path);

// The block for the paths, in order and otherwise unchanged; paths that
// would break the list are left out. An allocation failure is the error.
std::variant<std::vector<std::uint8_t>, SystemError> make_hdrop(
    const std::vector<std::string>& paths);

// The paths of a block with wide names, in UTF-8; none when the block is
// not one (too short, list outside it, narrow names, no final zero unit).
std::optional<std::vector<std::string>> read_drop_files(std::span<const std::uint8_t> block);

}  // namespace kivo::platform
