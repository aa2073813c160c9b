#pragma once
// The running desktop shell on GTK 3 and WebKitGTK: the windows by label,
// the web context that serves the page, the bridge to the command table and
// the shell's own services. Everything here runs on the GTK main thread
// unless it says otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/app.h"
#include "main/command_dispatcher.h"
#include "main/ordered_calls.h"
#include "main/tray_rules.h"

namespace kivo::shell {

struct WindowSpec {
  std::string label;
  std::string url;  // an app page
  std::string title;
  double width = 800, height = 600;
  double min_width = 0, min_height = 0;
  bool visible = false;
  bool transparent = false;
  bool decorations = true;
};

struct ShellWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string key;  // the sender key the page's wrapper adds
  // The page's numbered byte calls, run in turn; reset with each new page.
  std::shared_ptr<OrderedCalls> ordered_calls = std::make_shared<OrderedCalls>();
  // The page shown, numbered across all windows: what it holds (its
  // downloads' claims) ends with it.
  std::uint64_t page = 0;
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool focused = false;
};

struct ShellOptions {
  bool automation = false;  // driven by WebKit's WebDriver
  // Development builds: the answer the install-root confirmation gives
  // without showing its dialog (tests), from the environment at start.
  std::optional<bool> root_answer;
};

class GtkShell : public App, public ShellWindows {
 public:
  explicit GtkShell(ShellOptions options);
  ~GtkShell() override;

  // --- App (any thread) ---
  void emit_all(std::string_view event, const Json& payload) override;
  void run_on_main(std::function<void()> work) override;
  std::filesystem::path app_data_dir() const override;
  bool confirm_install_root(const std::string& kind, const std::string& path) override;

  // --- ShellWindows ---
  std::vector<std::string> labels() const override;
  bool exists(std::string_view label) const override;
  std::optional<bool> is_visible(std::string_view label) const override;
  std::optional<bool> is_minimized(std::string_view label) const override;
  void show(std::string_view label) override;
  void hide(std::string_view label) override;
  void minimize(std::string_view label) override;
  void unminimize(std::string_view label) override;
  void focus(std::string_view label) override;

  // Windows.
  ShellWindow* find(std::string_view label);
  ShellWindow* find_by_view(WebKitWebView* view);
  // Creates a window and its web view; the error text on failure.
  std::optional<std::string> create_window(const WindowSpec& spec);
  // Close request from the page or the window manager: main hides.
  void request_close(std::string_view label);
  void emit_to(std::string_view label, std::string_view event, const Json& payload);

  // Leaving: ends the event loop; main() runs the exit work.
  void quit(int code, bool restart = false);
  int exit_code() const { return exit_code_; }
  bool restart_requested() const { return restart_; }

  CommandDispatcher& dispatcher() { return *dispatcher_; }
  const ShellOptions& options() const { return options_; }
  WebKitWebContext* context() const { return context_; }

  // Called by the window hooks.
  void forget_window(GtkWidget* window);
  // The window's page went away (new document, web process gone, window
  // closed): its waiting byte calls are refused and its claims end; a next
  // page gets a new number.
  void page_gone(ShellWindow& w, const std::string& why);

 private:
  void evaluate(ShellWindow& w, const std::string& script);

  ShellOptions options_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  std::unique_ptr<CommandDispatcher> dispatcher_;
  int exit_code_ = 0;
  bool restart_ = false;
  bool quitting_ = false;
};

}  // namespace kivo::shell
