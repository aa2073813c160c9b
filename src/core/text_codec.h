#pragma once
// UTF-8 checks and UTF-8/UTF-16 conversion for texts that leave or enter
// the program in a fixed encoding (stored credentials, drop-file lists).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivo {

struct Utf8Error {
  std::size_t valid_up_to = 0;          // bytes before the fault
  std::optional<std::size_t> error_len;  // bytes of the bad sequence; none when cut short at the end

  // "invalid utf-8 sequence of 1 bytes from index 5", or
  // "incomplete utf-8 byte sequence from index 5".
  std::string message() const;
};

// The first fault of the bytes as UTF-8 (overlongs, surrogates and code
// points above U+10FFFF are faults), or none when they are valid.
std::optional<Utf8Error> check_utf8(std::span<const std::uint8_t> bytes);

// UTF-16 code units of a UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// UTF-8 of UTF-16 code units; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view units);

}  // namespace kivo
