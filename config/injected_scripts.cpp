/*
 * Holds the list of scripts for every page, which is empty here.
 */
#include "config/injected_scripts.h"

namespace kivo::config {

const std::vector<std::string_view>& injected_page_scripts() {
  static const std::vector<std::string_view> scripts{};
  return scripts;
}

}  // namespace kivo::config
