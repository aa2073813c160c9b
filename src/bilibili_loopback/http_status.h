#pragma once
// A status as "<code> <standard reason phrase>", e.g. "403 Forbidden".
#include <string>

namespace kivo::loopback {

std::string status_text(long code);

}  // namespace kivo::loopback
