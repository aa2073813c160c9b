#pragma once
// Which windows are which, by label.
#include <string_view>

namespace kivo {

inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kPopoutPrefix = "kivo-popout-";

// At least 12 characters and beginning with "kivo-popout-".
bool is_popout_label(std::string_view label);

// `main` and every popout: the set the tray hides and shows together.
bool is_manager_window(std::string_view label);

// A label a new window may take: 1 to 64 of [A-Za-z0-9-_/:].
bool is_valid_window_label(std::string_view label);

}  // namespace kivo
