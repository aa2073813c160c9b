#pragma once
// The program's one log: "[HH:MM:SS.mmm] tag | message" on a clock fixed at
// UTC+8, to stderr behind "[node-toggle] " and appended to nodetoggle.log in
// the KORVA+ data folder once init_logger has run. Never fails its caller.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

void init_logger();
void log_line(std::string_view tag, std::string_view message);
void log_fields(std::string_view tag, std::string_view p, std::string_view r, std::string_view e);

// "HH:MM:SS.mmm" at UTC+8 for a time given as whole seconds and nanoseconds
// since 1970 (negative seconds count as the epoch).
std::string log_timestamp(std::int64_t seconds, std::int64_t nanos);
std::string log_timestamp_now();

}  // namespace kivo
