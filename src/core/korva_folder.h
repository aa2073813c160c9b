#pragma once
#include <filesystem>

namespace kivo {

// The KORVA+ data folder: $APPDATA when set, else $XDG_DATA_HOME, else
// ~/.local/share, joined with "KORVA+". Holds the log, presets, the hotkey
// switch and the API token.
std::filesystem::path korva_data_folder();

}  // namespace kivo
