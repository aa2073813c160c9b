/*
 * Builds and parses the drop-file block byte by byte, so the layout does not depend on the host's
 * byte order. The writer gathers all names in one UTF-16 string and then sizes the block once. The
 * reader walks the units from the header's offset and succeeds only on reaching an empty name, so
 * a list cut short gives nothing, even when some names were complete.
 */
#include "platform/drop_files.h"

#include <new>

#include "core/text_codec.h"

namespace kivo::platform {
namespace {

void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
  return v;
}

}  // namespace

bool breaks_drop_list(std::string_view path) {
  return path.empty() || path.find('\0') != std::string_view::npos;
}

std::variant<std::vector<std::uint8_t>, SystemError> make_hdrop(
    const std::vector<std::string>& paths) {
  try {
    std::u16string list;
    for (const auto& path : paths) {
      if (breaks_drop_list(path)) continue;
      list += utf8_to_utf16(path);
      list += u'\0';
    }
    list += u'\0';
    // For the single path "/a" the list is four units, '/', 'a' and two zeros, so the block takes
    // 20 + 2 * 4 = 28 bytes. The zero fill leaves the header fields not set below at 0.
    std::vector<std::uint8_t> block(kDropFilesHeaderSize + 2 * list.size(), 0);
    put_u32(block, 0, kDropFilesHeaderSize);  // pFiles
    put_u32(block, 16, 1);                    // fWide
    std::size_t at = kDropFilesHeaderSize;
    for (char16_t unit : list) {
      block[at++] = static_cast<std::uint8_t>(unit & 0xFF);
      block[at++] = static_cast<std::uint8_t>(unit >> 8);
    }
    return block;
  } catch (const std::bad_alloc&) {
    return SystemError{kEOutOfMemory,
                                 "Not enough memory resources are available to complete this "
                                 "operation."};
  }
}

std::optional<std::vector<std::string>> read_drop_files(std::span<const std::uint8_t> block) {
  if (block.size() < kDropFilesHeaderSize) return std::nullopt;
  const std::uint32_t offset = get_u32(block, 0);
  if (get_u32(block, 16) == 0 || offset < kDropFilesHeaderSize || offset > block.size())
    return std::nullopt;
  std::vector<std::string> paths;
  std::u16string name;
  // Testing at + 1 keeps an odd last byte from being read as half a unit; an offset equal to the
  // block size skips the loop and ends in nullopt.
  for (std::size_t at = offset; at + 1 < block.size(); at += 2) {
    const char16_t unit = static_cast<char16_t>(block[at] | (block[at + 1] << 8));
    if (unit != 0) {
      name += unit;
    } else if (name.empty()) {
      return paths;  // the list's closing zero
    } else {
      paths.push_back(utf16_to_utf8(name));
      name.clear();
    }
  }
  return std::nullopt;
}

}  // namespace kivo::platform
