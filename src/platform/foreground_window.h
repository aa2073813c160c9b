#pragma once
// The window in front, as the hotkey gate needs it.
#include <optional>
#include <string>

namespace kivo::platform {

struct ForegroundWindow {
  bool own_process = false;  // the window belongs to this process
  std::string title;         // UTF-8, empty when it has none
  std::string class_name;    // UTF-8, empty when it has none
};

// The focused top-level window, or nothing when no window is in front.
std::optional<ForegroundWindow> foreground_window();

}  // namespace kivo::platform
