// Program entry: one instance per user, the GTK shell with the main window,
// the setup once the event loop runs, and the exit work on the way out.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/app_context.h"
#include "main/shell/automation.h"
#include "main/shell/root_confirm.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/paint_mode_probe.h"
#include "main/shell/startup.h"
#include "main/single_instance.h"
#include "main/updater/program_file.h"
#include "platform/linux/gtk/gtk_drag_backend.h"

namespace {

using kivo::SingleInstance;
namespace shell = kivo::shell;

struct Program {
  shell::GtkShell* shell = nullptr;
  shell::StartupState startup;
  SingleInstance* instance = nullptr;
};

gboolean on_second_start(gint, GIOCondition, gpointer data) {
  auto& p = *static_cast<Program*>(data);
  // The argument list and working folder are not used.
  while (p.instance->accept_one()) shell::on_second_instance(*p.shell);
  return G_SOURCE_CONTINUE;
}

gboolean on_signal(gpointer data) {
  static_cast<Program*>(data)->shell->quit(0);
  return G_SOURCE_CONTINUE;
}

gboolean run_setup(gpointer data) {
  auto& p = *static_cast<Program*>(data);
  if (auto error = shell::setup_app(*p.shell, p.startup)) {
    std::fprintf(stderr, "Failed to setup app: %s\n", error->c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  // Fixed before an update can replace the file: the restart starts this path.
  const std::string program_file = kivo::updater::running_program_file().string();
  shell::ShellOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], shell::kAutomationFlag) == 0) options.automation = true;
  options.root_answer = shell::test_root_answer();

  // One instance per user: a second start hands itself over and ends.
  std::string error;
  auto dir = kivo::instance_dir(error);
  if (!dir) {
    std::fprintf(stderr, "kivotek: no folder for the instance lock: %s\n", error.c_str());
    return 1;
  }
  const auto paths = kivo::instance_paths(*dir);
  SingleInstance instance = SingleInstance::acquire(paths);
  if (instance.role() == SingleInstance::Role::Secondary) {
    std::vector<std::string> args(argv, argv + argc);
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!SingleInstance::hand_over(paths, {args, cwd.string()}, error)) {
      std::fprintf(stderr, "kivotek: already running, but %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (instance.role() == SingleInstance::Role::Failed) {
    std::fprintf(stderr, "kivotek: %s\n", instance.error().c_str());
    return 1;
  }

  // Before GTK starts threads (setenv is not safe beside them) and before the
  // web context exists: its web processes inherit the choice.
  shell::choose_paint_mode();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr,
                 "kivotek: no display to open the window on (DISPLAY is %s). Start it inside a "
                 "desktop session, or under Xvfb.\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "not set");
    return 1;
  }

  // The compiled configuration, checked once on its own thread; an unusable
  // embedded page ends the program with exit code 101.
  (void)kivo::config::load_app_context();

  // The shell lives until the process ends: the hotkey and loopback threads
  // keep its handle and may still send events while the program exits.
  auto* gtk_shell = new shell::GtkShell(options);
  Program program;
  program.shell = gtk_shell;
  program.instance = &instance;
  kivo::platform::install_gtk_drag_backend();
  shell::create_main_window(*gtk_shell);

  g_unix_fd_add(instance.listen_fd(), G_IO_IN, on_second_start, &program);
  g_unix_signal_add(SIGTERM, on_signal, &program);
  g_unix_signal_add(SIGINT, on_signal, &program);
  g_idle_add(run_setup, &program);

  gtk_main();

  shell::run_exit_work(program.startup);
  const int exit_code = gtk_shell->exit_code();
  const bool restart = gtk_shell->restart_requested();
  if (restart) {
    // Free the instance lock first so the new process becomes the first.
    instance.release();
    execv(program_file.c_str(), argv);
    std::perror("kivotek: restart failed");
  }
  return exit_code;
}
