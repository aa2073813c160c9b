#pragma once
// The tray icon with its menu (StatusNotifier through libayatana-appindicator).
#include <optional>
#include <string>

namespace kivo::shell {

class GtkShell;

// Builds the tray; the error text when the icon cannot be made.
std::optional<std::string> build_tray(GtkShell& shell);

}  // namespace kivo::shell
