#pragma once
// The user's recycle bin.
#include <filesystem>
#include <string>

namespace kivo::platform {

// Moves the file or folder at an absolute path to the trash; false with the
// system's error code and text on failure.
bool move_to_trash(const std::filesystem::path& absolute, int& code, std::string& error);

}  // namespace kivo::platform
