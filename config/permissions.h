#pragma once
// Which of the shell's own operations a window may call. One capability
// covers the main window and the four popout labels; everything else is
// refused.
#include <string_view>

namespace kivo::config {

// plugin: "window", "event", "dialog", ...; operation: the shell's name for it
// ("set_focus", "emit", "open", ...).
bool window_may_call(std::string_view window_label, std::string_view plugin,
                     std::string_view operation);

// Number of operations the capability allows (128, besides its two
// file-system scope entries: 130 entries in all).
int allowed_operation_count();

}  // namespace kivo::config
