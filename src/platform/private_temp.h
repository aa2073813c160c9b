#pragma once
// Private temporary files: a per-user folder that no one else can write to,
// and files created new inside it, so another user can neither swap nor
// read what we hand to other programs.
#include <filesystem>
#include <optional>
#include <string>

namespace kivo::platform {

// <temp>/kivo-<uid> ($TMPDIR, else /tmp); only forms the path.
std::filesystem::path private_temp_path();

// private_temp_path(), created owner-only when missing. When it is a link,
// not a folder, not ours or open to others, a fresh folder of our own beside
// it instead (one per process); nullopt (with the reason in `error`) when
// neither can be made.
std::optional<std::filesystem::path> private_temp_dir(std::string& error);

// Creates the file new (never an existing file, never through a link),
// readable and writable by the owner only. Returns the descriptor, or -1
// with errno set.
int create_private_file(const std::filesystem::path& path);

}  // namespace kivo::platform
