#pragma once
// Hotkeys act only while the grading application or one of our own windows
// is in front.
#include <optional>

#include "platform/foreground_window.h"

namespace kivo {

// The rule on a given window: own process; else a title (its first 255
// UTF-16 units) containing "davinci resolve"; else a class containing
// "resolve"; both case-insensitive. No window: false.
bool window_passes_gate(const std::optional<platform::ForegroundWindow>& window);

bool is_resolve_foreground();

}  // namespace kivo
