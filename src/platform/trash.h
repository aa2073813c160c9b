#pragma once
// The user's recycle bin.
#include <filesystem>
#include <optional>
#include <string>

namespace kivo::platform {

struct TrashFailure {
  // No trash on the item's drive can take it: deleting it for good is the
  // choice left to the user. Otherwise the item itself could not be moved.
  bool no_trash = false;
  int code = 0;       // the system's code, for the log
  std::string cause;  // the system's words
};

// Moves the file or folder at an absolute path to the trash; nullopt once
// it lies there.
std::optional<TrashFailure> move_to_trash(const std::filesystem::path& absolute);

}  // namespace kivo::platform
