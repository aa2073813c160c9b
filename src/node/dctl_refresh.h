#pragma once
// Asks the running application to rescan its LUT and DCTL lists, so files
// just installed show up without a restart. Every failure answers false.
#include <string_view>

namespace kivo {

extern const std::string_view dctl_refresh_script;

bool refresh_resolve_dctl_lists();

}  // namespace kivo
