#pragma once
// Per-user locations and settings read from the environment.
#include <filesystem>
#include <string>

namespace kivo {

// $XDG_DATA_HOME, else ~/.local/share (else /tmp when HOME is unset too).
std::filesystem::path user_data_dir();

// Replaces `value` with the variable's text when it is set and not empty.
void override_from_env(std::string& value, const char* name);

}  // namespace kivo
