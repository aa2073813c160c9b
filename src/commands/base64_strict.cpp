/*
 * Decodes Base64 by shifting six bits per symbol through an accumulator, then checks length,
 * padding and leftover bits in that order; the first fault found gives the error. After a failure
 * `out` may hold the bytes decoded so far.
 */
#include "commands/base64_strict.h"

namespace kivo {
namespace {

int symbol_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string symbol_error(const char* what, unsigned char c, std::size_t offset) {
  return std::string(what) + " " + std::to_string(c) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

bool decode_base64_strict(std::string_view text, std::vector<std::uint8_t>& out,
                          std::string& error) {
  // At most two "=" count as padding. In "A===" the third stays in the data and is reported as an
  // invalid symbol at offset 1.
  std::size_t data_len = text.size();
  while (data_len > 0 && text[data_len - 1] == '=' && text.size() - data_len < 2) --data_len;
  const std::size_t padding = text.size() - data_len;

  out.clear();
  out.reserve(data_len * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_len; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int v = symbol_value(c);
    if (v < 0) {
      error = symbol_error("Invalid symbol", c, i);
      return false;
    }
    // For "TWE=", 19 and 22 make 1238 in 12 bits: 77 goes out and 6 stays in 4 bits. With 4 that
    // makes 388 in 10 bits: 97 goes out and nothing is left.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }

  const std::size_t rem = data_len % 4;
  if (rem == 1) {
    error = "Invalid input length.";
    return false;
  }
  // A group of two symbols takes "==", of three "=", a full group none.
  const std::size_t wanted = rem == 0 ? 0 : 4 - rem;
  if (padding != wanted) {
    error = "Invalid padding";
    return false;
  }
  if (acc != 0) {
    error = symbol_error("Invalid last symbol", static_cast<unsigned char>(text[data_len - 1]),
                         data_len - 1);
    return false;
  }
  return true;
}

}  // namespace kivo
