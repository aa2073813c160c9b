#pragma once
// The running program's own file, as it was when the program started (after
// an update replaces it, /proc/self/exe names the old, deleted file; this
// path names the new one).
#include <filesystem>

namespace kivo::updater {

// The first call fixes the answer: make it early in main().
const std::filesystem::path& running_program_file();

}  // namespace kivo::updater
