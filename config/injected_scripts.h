#pragma once
// Scripts the shell injects into every page; their hashes join script-src.
#include <string_view>
#include <vector>

namespace kivo::config {

const std::vector<std::string_view>& injected_page_scripts();

}  // namespace kivo::config
