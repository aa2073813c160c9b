#pragma once
// The trash folder of a drive other than the home folder's, where the
// desktop's file managers look for it: $topdir/.Trash/$uid when
// the administrator made a shared, sticky .Trash, else $topdir/.Trash-$uid,
// each with files/ and info/. GIO refuses some drives (tmpfs and other
// "system" mounts); the desktop's file managers still use these folders.
#include <filesystem>
#include <string>

namespace kivo::platform {

// The top folder of the drive that holds `path`: the highest folder above it
// on the same device.
std::filesystem::path drive_top_folder(const std::filesystem::path& path);

// Moves the item (a last link itself, not its target) into the trash of the
// drive whose top folder is `top`, writing its .trashinfo first. On failure
// `error` holds the words, `code` the errno, and `no_trash` tells whether the
// trash folder was what failed (not the item).
bool move_to_drive_trash(const std::filesystem::path& absolute, const std::filesystem::path& top,
                         int& code, std::string& error, bool& no_trash);

}  // namespace kivo::platform
