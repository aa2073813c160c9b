#pragma once
// Named presets of the KORVA+ panel: one file "<name>.json" per preset in
// the `presets` folder of the KORVA+ data folder, holding the page's text
// unchanged. Nothing is kept in memory; every command works on the disk.
#include <filesystem>
#include <string>
#include <vector>

#include "core/reply.h"

namespace kivo {

std::filesystem::path feature_data_dir();  // the KORVA+ data folder
std::filesystem::path presets_dir();       // <data folder>/presets

Status ensure_presets_dir();

Outcome<std::string> load_preset(const std::string& name);
Status save_preset(const std::string& name, const std::string& data);
Outcome<std::vector<std::string>> list_presets();
Status delete_preset(const std::string& name);
Status rename_preset(const std::string& old_name, const std::string& new_name);

}  // namespace kivo
