#include "main/shell/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "bilibili_loopback/loopback_server.h"
#include "bilibili_loopback/loopback_state.h"
#include "commands/downloads.h"
#include "commands/install_roots.h"
#include "commands/resolve_roots.h"
#include "config/app_config.h"
#include "main/quit_stamp.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/monitors.h"
#include "main/shell/tray.h"
#include "main/updater/program_file.h"
#include "main/updater/staged_replacement.h"
#include "main/window_labels.h"
#include "node/fuscript_runner.h"
#include "node/hotkey_system.h"
#include "core/logger.h"
#include "node/resolve_shortcuts.h"

namespace kivo::shell {
namespace {

void size_main_window(ShellWindow& main) {
  // The monitor is known only once the window exists on the display.
  gtk_widget_realize(GTK_WIDGET(main.window));
  const auto& c = config::kMainWindow;
  fit_window(main.window, {c.width, c.height, c.min_width, c.min_height}, main.window);
  center_on_monitor(main.window);
}

// The window shows as soon as its page starts to arrive, in the page's own
// colour (never white), and the page paints into it; not 2 s after start
// whatever the page does. The start-up thread's show stays the latest moment.
void show_main_once_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&show_main_once_loaded), data);
  auto& shell = *static_cast<GtkShell*>(data);
  if (shell.exists(kMainLabel)) shell.focus(kMainLabel);
}

void show_main_window_after_delay(GtkShell& shell) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  shell.run_on_main([&shell] {
    if (shell.exists(kMainLabel)) shell.focus(kMainLabel);
  });
}

}  // namespace

void create_main_window(GtkShell& shell) {
  const auto& c = config::kMainWindow;
  WindowSpec spec{std::string(c.label), std::string(c.url), std::string(c.title),
                  double(c.width), double(c.height), double(c.min_width), double(c.min_height),
                  c.visible, c.transparent, c.decorations};
  if (auto error = shell.create_window(spec))
    std::fprintf(stderr, "kivotek: cannot create the main window: %s\n", error->c_str());
}

namespace {

// What earlier runs left behind: downloads nobody will resume or install,
// and the staging files of self-updates killed before they finished.
void remove_leftovers(const App& app) {
  using namespace std::chrono_literals;
  const auto day_ago = std::filesystem::file_time_type::clock::now() - 24h;
  const std::size_t downloads = remove_stale_downloads(app, day_ago);
  const std::size_t stagings = updater::remove_abandoned_stagings(updater::running_program_file());
  if (downloads + stagings > 0)
    log_line("startup", "removed " + std::to_string(downloads) + " stale download(s) and " +
                            std::to_string(stagings) + " unfinished update file(s)");
}

}  // namespace

std::optional<std::string> setup_app(GtkShell& shell, StartupState& state) {
  auto loopback = loopback::start_video_loopback();
  if (!loopback.ok) return loopback.error;
  state.loopback = loopback.value;
  shell.dispatcher().set_loopback(state.loopback);

  ShellWindow* main = shell.find(kMainLabel);
  if (main) {
    size_main_window(*main);
    g_signal_connect(main->view, "load-changed", G_CALLBACK(show_main_once_loaded), &shell);
    try {
      std::thread([&shell] { show_main_window_after_delay(shell); }).detach();
    } catch (const std::system_error&) {
      std::fprintf(stderr, "failed to spawn thread\n");
      std::exit(101);
    }
  }

  init_logger();
  log_line("startup", "KIVO Manager launched");
  ensure_resolve_roots();
  adopt_manifest_roots(shell);
  remove_leftovers(shell);

  find_fuscript();  // only primes the cached interpreter path
  load_resolve_shortcuts();
  start_hotkey_system(shell);

  if (auto error = build_tray(shell)) return error;

  if ((main = shell.find(kMainLabel))) {
    // Frameless: the page draws its own title bar and controls. The
    // translucent tint has no Linux counterpart; the window is transparent
    // where a compositor allows (set when it was created).
    gtk_window_set_decorated(main->window, FALSE);
  }
  return std::nullopt;
}

void run_exit_work(StartupState& state) {
  if (state.loopback) loopback::stop_video_loopback(*state.loopback);
  stop_hotkey_system();
  write_quit_stamp();
}

void on_second_instance(GtkShell& shell) { show_main_for_second_start(shell); }

}  // namespace kivo::shell
