#pragma once
// The hotkey master switch: its file `hotkey_enabled` in the KORVA+ folder,
// the one writer of the flag after start-up, and the command/tray entry.
#include "core/app.h"

namespace kivo {

// The stored switch: on when the file is missing, unreadable or not UTF-8;
// otherwise on exactly when its trimmed text is "1".
bool load_hotkey_enabled();

// Writes "1" or "0" (no line end), creating the folder; failures are ignored.
void save_hotkey_enabled(bool enabled);

// Exchanges the flag; only a real change is saved and logged. Returns enabled.
bool set_master_switch(bool enabled);

// Body of the command `set_hotkey_enabled` and of the tray toggle: sets the
// switch, emits "hotkey-enabled-changed" on every call, returns the value.
bool set_hotkey_enabled(App& app, bool enabled);

}  // namespace kivo
