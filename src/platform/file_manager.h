#pragma once
// Showing a folder in the desktop's file manager. Only an existing folder is
// handed over, and always to the application registered for folders, never
// to whatever handler the text would pick, so no outside text can start an
// arbitrary program.
#include <filesystem>
#include <string>

namespace kivo::platform {

// Opens the folder in the file manager; false with the reason on failure
// (missing folder, no file manager, a launch that failed).
bool open_in_file_manager(const std::filesystem::path& folder, std::string& error);

}  // namespace kivo::platform
