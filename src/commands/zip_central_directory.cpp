/*
 * Finds the end record by searching the file's tail backwards, takes the directory's position,
 * size and entry count from it or from its zip64 counterpart, then walks the entries in memory.
 * Whatever fails to match on the way gives nullopt, never a partial list.
 */
#include "commands/zip_central_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kivo {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kMaxComment = 0xFFFF;
// A directory bigger than this is left to libzip alone.
constexpr std::uint64_t kMaxDirectoryBytes = 256ull << 20;

// Zip numbers are little-endian, so the highest byte is taken first: 50 4B 01 02 becomes
// 0x02014b50. The caller makes sure that `at + bytes` stays within `b`.
std::uint64_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// pread takes its own offset and leaves the descriptor's position alone. A short read is
// continued; reaching the end of the file early is a failure.
bool read_at(int fd, std::uint64_t offset, std::size_t length, std::string& out) {
  out.resize(length);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::vector<CentralDirectoryName>> read_central_directory_names(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kEndSize)) return std::nullopt;
  const auto file_size = static_cast<std::uint64_t>(st.st_size);

  // At most 22 + 65535 + 20 = 65577 bytes: the end record, the longest comment after it, and the
  // zip64 locator that sits just before it.
  const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, kEndSize + kMaxComment + 20);
  const std::uint64_t tail_start = file_size - tail_size;
  std::string tail;
  if (!read_at(fd, tail_start, tail_size, tail)) return std::nullopt;

  std::optional<std::size_t> end;
  // Starts at the last place where a whole end record fits. The condition decrements before the
  // body runs, hence the + 1: with a 22-byte tail p starts at 1 and the body sees 0.
  for (std::size_t p = tail_size - kEndSize + 1; p-- > 0;) {
    if (le(tail, p, 4) == kEndSignature) {
      end = p;
      break;
    }
  }
  if (!end) return std::nullopt;

  std::uint64_t count = le(tail, *end + 10, 2);
  std::uint64_t dir_size = le(tail, *end + 12, 4);
  std::uint64_t dir_offset = le(tail, *end + 16, 4);
  // A field filled with ones says that the real value is in the zip64 end record, which the
  // locator in the preceding 20 bytes points to.
  if (count == 0xFFFF || dir_size == 0xFFFFFFFF || dir_offset == 0xFFFFFFFF) {
    if (*end < 20 || le(tail, *end - 20, 4) != kZip64LocatorSignature) return std::nullopt;
    std::string end64;
    if (!read_at(fd, le(tail, *end - 20 + 8, 8), 56, end64) || le(end64, 0, 4) != kZip64EndSignature)
      return std::nullopt;
    count = le(end64, 32, 8);
    dir_size = le(end64, 40, 8);
    dir_offset = le(end64, 48, 8);
  }
  // Written as a subtraction because dir_offset + dir_size could wrap around in 64 bits; testing
  // dir_offset first keeps the difference from going below zero.
  if (dir_size > kMaxDirectoryBytes || dir_offset > file_size || dir_size > file_size - dir_offset)
    return std::nullopt;

  std::string dir;
  if (!read_at(fd, dir_offset, dir_size, dir)) return std::nullopt;
  std::vector<CentralDirectoryName> names;
  std::size_t p = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    // A count larger than the directory can hold ends here, since each entry needs at least its 46
    // fixed bytes.
    if (p + 46 > dir.size() || le(dir, p, 4) != kEntrySignature) return std::nullopt;
    const std::size_t name_len = le(dir, p + 28, 2);
    // Name, extra field and comment follow the fixed part in this order; the last two are only
    // stepped over.
    const std::size_t rest = name_len + le(dir, p + 30, 2) + le(dir, p + 32, 2);
    if (p + 46 + rest > dir.size()) return std::nullopt;
    names.push_back({dir.substr(p + 46, name_len), (le(dir, p + 8, 2) & 0x0800) != 0});
    p += 46 + rest;
  }
  return names;
}

}  // namespace kivo
