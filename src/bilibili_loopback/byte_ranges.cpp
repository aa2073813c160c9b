/*
 * Turns a Range header value into inclusive first and last offsets within a body of known size.
 * parse_range_header splits the value at the dash and reads each side with parse_decimal_u64,
 * clamping ends that reach past the body.
 */
#include "bilibili_loopback/byte_ranges.h"

#include <limits>

namespace kivo::loopback {

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value can't wrap: after 1844674407370955161 a digit 5 just
    // fits, and a 6 is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<ByteRange> parse_range_header(std::string_view value, std::uint64_t total) {
  // An empty body has no last byte, and total - 1 would wrap.
  if (total == 0) return std::nullopt;
  if (value.find(',') != std::string_view::npos) return std::nullopt;
  constexpr std::string_view prefix = "bytes=";
  if (!value.starts_with(prefix)) return std::nullopt;
  const std::string_view spec = value.substr(prefix.size());
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view left = spec.substr(0, dash);
  const std::string_view right = spec.substr(dash + 1);

  if (!left.empty()) {
    const auto first = parse_decimal_u64(left);
    if (!first || *first >= total) return std::nullopt;
    // With a total of 1000, "500-" and "500-2000" both give 500 to 999, while "500-400" is refused
    // below.
    std::uint64_t last = total - 1;
    if (!right.empty()) {
      const auto end = parse_decimal_u64(right);
      if (!end) return std::nullopt;
      if (*end < last) last = *end;
    }
    if (last < *first) return std::nullopt;
    return ByteRange{*first, last};
  }

  if (right.empty()) return std::nullopt;
  const auto length = parse_decimal_u64(right);
  if (!length || *length == 0) return std::nullopt;
  // A suffix counts from the end: with a total of 1000, "-200" gives 800 to 999 and "-5000" the
  // whole body.
  return ByteRange{*length > total ? 0 : total - *length, total - 1};
}

}  // namespace kivo::loopback
