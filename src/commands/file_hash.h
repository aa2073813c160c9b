#pragma once
// SHA-256 of a file, streamed through a fixed buffer.
#include <string>

#include "core/reply.h"

namespace kivo {

// 64 lower-case hexadecimal digits.
Outcome<std::string> calculate_sha256(const std::string& path);

}  // namespace kivo
