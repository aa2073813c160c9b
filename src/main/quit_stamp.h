#pragma once
// The quit stamp: the exit time in whole seconds since 1970, rewritten at
// every exit. Nothing in the program reads it.
#include <cstdint>
#include <filesystem>
#include <string>

namespace kivo {

inline constexpr const char* kQuitStampName = "kivo-node-toggle-quit-stamp";

// $XDG_RUNTIME_DIR when set, else the temp folder ($TMPDIR, else /tmp).
std::filesystem::path quit_stamp_path();

// Decimal seconds, no sign, no leading zeros; a clock before 1970 gives "0".
std::string quit_stamp_text(std::int64_t seconds_since_1970);

// Writes the stamp for the current time; never fails its caller. The file
// is opened without following a link.
void write_quit_stamp();
void write_quit_stamp_to(const std::filesystem::path& path, std::int64_t seconds_since_1970);

}  // namespace kivo
