#pragma once
// Standard Base64 (RFC 4648 alphabet) in canonical form only: "=" padding
// required, no whitespace, zero bits left over in the last symbol.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The decoded bytes; false with the reason on malformed input.
bool decode_base64_strict(std::string_view text, std::vector<std::uint8_t>& out,
                          std::string& error);

}  // namespace kivo
