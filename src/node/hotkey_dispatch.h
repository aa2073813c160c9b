#pragma once
// Where fired hotkeys and group switches reach the page: the application
// handle published once at start-up, and the dispatch of one hotkey text.
#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"

namespace kivo {

// Publishes the handle; a later call keeps the first one.
void set_hotkey_app_handle(App& app);

// Forgets the handle: fired hotkeys reach nobody until the next start-up.
void forget_hotkey_app_handle();

// The published handle, or nullptr before start-up.
App* hotkey_app_handle();

// Emits "global-hotkey" (switch on) or "hotkey-muted" with a log line
// (switch off), the text as a JSON string; nothing before start-up.
void dispatch_hotkey(std::string_view combo);

// Emits "hotkeys-unregistered" with the texts that only work inside the
// window (a JSON list of strings); nothing before start-up.
void announce_unregistered_hotkeys(const std::vector<std::string>& texts);

}  // namespace kivo
