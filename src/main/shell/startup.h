#pragma once
// The setup that runs once the event loop is ready, the exit work, and a
// second start handed over by the single-instance lock.
#include <memory>
#include <optional>
#include <string>

namespace kivo::loopback {
class LoopbackState;
}

namespace kivo::shell {

class GtkShell;

struct StartupState {
  std::shared_ptr<loopback::LoopbackState> loopback;  // registered by setup
};

// Creates the main window from the compiled configuration, hidden.
void create_main_window(GtkShell& shell);

// The setup sequence; the error text when start-up must end.
std::optional<std::string> setup_app(GtkShell& shell, StartupState& state);

// Stops the video loopback (when it runs) and the hotkey system, then writes
// the quit stamp.
void run_exit_work(StartupState& state);

// Shows and focuses the main window (a minimised one stays minimised);
// nothing else.
void on_second_instance(GtkShell& shell);

}  // namespace kivo::shell
