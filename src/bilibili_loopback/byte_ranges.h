#pragma once
// Range header values of the loopback media server: one range of bytes, or
// unsatisfiable.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo::loopback {

struct ByteRange {
  std::uint64_t first;
  std::uint64_t last;  // inclusive
  bool operator==(const ByteRange&) const = default;
};

// An optional single "+", then one or more ASCII digits, at most 2^64 - 1.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);

// nullopt means unsatisfiable (416). The value is already trimmed.
std::optional<ByteRange> parse_range_header(std::string_view value, std::uint64_t total);

}  // namespace kivo::loopback
