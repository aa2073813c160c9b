#include "main/shell/gtk_shell.h"

#include "config/app_config.h"
#include "core/logger.h"
#include "main/bridge_request.h"
#include "main/command_table.h"
#include "main/navigation_rules.h"
#include "main/shell/app_scheme.h"
#include "main/shell/automation.h"
#include "main/shell/bridge.h"
#include "main/shell/file_drop.h"
#include "main/shell/frameless.h"
#include "main/shell/monitors.h"
#include "main/window_labels.h"

namespace kivo::shell {
namespace {

// The page-load hook: the page's own look switch, at the start and the end
// of every load.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* w = static_cast<ShellWindow*>(data);
    static_cast<GtkShell*>(g_object_get_data(G_OBJECT(w->window), "kivo-shell"))
        ->page_gone(*w, "the page was reloaded");
  }
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_evaluate_javascript(view, "document.documentElement.classList.add('win-effect')",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

const gchar* action_uri(WebKitPolicyDecision* decision) {
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// A link the user followed out of the app opens in the desktop's browser
// (https only), the way the page's own links do through shell:open.
void open_outside(const gchar* uri) {
  if (!uri || !may_open_outside(uri)) return;
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    log_line("navigation", std::string("could not open ") + uri + ": " + (error ? error->message : "no handler"));
    g_clear_error(&error);
  }
}

bool is_followed_link(WebKitPolicyDecision* decision) {
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
         webkit_navigation_action_is_user_gesture(action);
}

// The page stays inside the app: navigations elsewhere and new windows are
// refused; a new window the page asks for, or a link the user clicked that
// would leave the app, opens outside instead. Sub-frames may load the
// frame-src origins (the video player); a main frame sent there is stopped
// when its answer arrives, as only that stage knows which frame a load is for.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    open_outside(action_uri(decision));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const gchar* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (uri && main_frame_may_show(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  static const std::vector<std::string> allowed_frames =
      frame_origins(config::settings().video_player_origin);
  const gchar* uri = action_uri(decision);
  if (uri && navigation_may_start(uri, allowed_frames)) return FALSE;
  if (is_followed_link(decision)) open_outside(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(w->window), "kivo-shell"));
  // TRUE keeps the window: the main window only hides.
  return on_close_requested(w->label, *shell) ? TRUE : FALSE;
}

void on_destroy(GtkWidget* widget, gpointer data) {
  static_cast<GtkShell*>(data)->forget_window(widget);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  w->minimized = e->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
  w->maximized = e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  w->fullscreen = e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  w->focused = e->new_window_state & GDK_WINDOW_STATE_FOCUSED;
  return FALSE;
}

// The web view asks to close (window.close(), or the WebDriver session ends).
void on_view_close(WebKitWebView*, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(w->window), "kivo-shell"));
  if (shell->options().automation && w->label == kMainLabel) {
    shell->quit(0);
  } else {
    shell->request_close(w->label);
  }
}

// The page's frame colour (ui/src/index.css, .kivo-frame): what a window
// shows before its page paints, so a dark page never opens on white.
constexpr GdkRGBA kPageBackground{0x0b / 255.0, 0x0d / 255.0, 0x10 / 255.0, 1};

void paint_page_background(GtkWindow* window, WebKitWebView* view) {
  webkit_web_view_set_background_color(view, &kPageBackground);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: #0b0d10; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

void make_transparent(GtkWindow* window, WebKitWebView* view) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
  // Without a compositor a transparent window shows garbage: leave it opaque.
  if (!visual || !gdk_screen_is_composited(screen)) return;
  gtk_widget_set_visual(GTK_WIDGET(window), visual);
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

// WebKit's defaults are a browser's: caches sized for many sites and back
// and forward pages, released only near the machine's memory. This program
// shows its own few pages, from its own scheme, and waits in the tray: its
// processes keep smaller caches and give them back once they pass a share
// of a limit of their own (never killed for it).
constexpr guint kWebProcessLimitMb = 160;
constexpr guint kNetworkProcessLimitMb = 64;
constexpr double kPollSeconds = 5;

WebKitMemoryPressureSettings* memory_settings(guint limit_mb) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limit_mb);
  webkit_memory_pressure_settings_set_poll_interval(settings, kPollSeconds);
  return settings;
}

WebKitWebContext* new_web_context() {
  // The network process's settings hold for every data manager made after them.
  WebKitMemoryPressureSettings* network = memory_settings(kNetworkProcessLimitMb);
  webkit_website_data_manager_set_memory_pressure_settings(network);
  webkit_memory_pressure_settings_free(network);
  WebKitMemoryPressureSettings* web = memory_settings(kWebProcessLimitMb);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", web, nullptr));
  webkit_memory_pressure_settings_free(web);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  return context;
}

}  // namespace

GtkShell::GtkShell(ShellOptions options) : options_(options) {
  context_ = new_web_context();
  register_app_scheme(context_, this);
  if (options_.automation) enable_automation(*this);
  dispatcher_ = std::make_unique<CommandDispatcher>(command_table(), this);
}

GtkShell::~GtkShell() {
  for (auto& [label, w] : windows_) {
    g_signal_handlers_disconnect_by_data(w->window, this);
    gtk_widget_destroy(GTK_WIDGET(w->window));
  }
  windows_.clear();
  dispatcher_.reset();
  g_clear_object(&context_);
}

std::optional<std::string> GtkShell::create_window(const WindowSpec& spec) {
  if (!is_valid_window_label(spec.label)) return "invalid window label: " + spec.label;
  if (windows_.count(spec.label)) return "a window with label `" + spec.label + "` already exists";
  auto url = app_page_url(spec.url);
  if (!url) return "not a page of this app: " + spec.url;

  auto w = std::make_unique<ShellWindow>();
  w->label = spec.label;
  w->key = new_sender_key();

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  connect_bridge(*this, ucm, w.get());
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, config::kDevelopment);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, config::kDevelopment);
  ShellWindow* main = spec.label == kMainLabel ? nullptr : find(kMainLabel);
  // A popout shares the main window's web process (and so its context and
  // automation): starting a process of its own took most of the seconds
  // before it showed.
  w->view = main && main->view
                ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", main->view,
                                               "user-content-manager", ucm, "settings", settings, nullptr))
                : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                               "user-content-manager", ucm, "settings", settings,
                                               "is-controlled-by-automation",
                                               options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(ucm);
  g_object_unref(settings);

  w->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w->window, spec.title.c_str());
  // A popout takes the main window's monitor, where it opens.
  const WindowSize fit = fit_window(
      w->window,
      {int(spec.width), int(spec.height), int(spec.min_width), int(spec.min_height)},
      main ? main->window : nullptr);
  gtk_window_set_decorated(w->window, spec.decorations);
  gtk_window_set_role(w->window, spec.label.c_str());
  paint_page_background(w->window, w->view);
  if (spec.transparent) make_transparent(w->window, w->view);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  gtk_widget_show(GTK_WIDGET(w->view));

  g_object_set_data(G_OBJECT(w->window), "kivo-shell", this);
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete_event), w.get());
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(w->window, "window-state-event", G_CALLBACK(on_window_state), w.get());
  g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), w.get());
  g_signal_connect(w->view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                     auto* w = static_cast<ShellWindow*>(data);
                     static_cast<GtkShell*>(g_object_get_data(G_OBJECT(w->window), "kivo-shell"))
                         ->page_gone(*w, "the page's process ended");
                   }),
                   w.get());
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(w->view, "close", G_CALLBACK(on_view_close), w.get());
  connect_file_drop(*this, *w);
  connect_frameless(*w);
  // A popout opens centred on the main window, not at the screen's corner.
  if (spec.label != kMainLabel) place_on_parent(w->window, main ? main->window : nullptr, fit.width, fit.height);

  webkit_web_view_load_uri(w->view, url->c_str());
  if (spec.visible) gtk_widget_show(GTK_WIDGET(w->window));
  windows_.emplace(spec.label, std::move(w));
  return std::nullopt;
}

void GtkShell::forget_window(GtkWidget* window) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (GTK_WIDGET(it->second->window) == window) {
      ShellWindow* w = it->second.get();
      page_gone(*w, "the window was closed");
      disconnect_bridge(*w);
      g_signal_handlers_disconnect_by_data(w->window, w);
      g_signal_handlers_disconnect_by_data(w->view, w);
      windows_.erase(it);
      return;
    }
  }
}

void GtkShell::page_gone(ShellWindow& w, const std::string& why) {
  static std::uint64_t pages = 0;  // main thread only
  w.ordered_calls->reset(why);
  if (w.page != 0) download_claims().page_gone(w.page);  // 0: before the first page
  w.page = ++pages;
}

ShellWindow* GtkShell::find_by_view(WebKitWebView* view) {
  for (auto& [label, w] : windows_)
    if (view && w->view == view) return w.get();
  return nullptr;
}

ShellWindow* GtkShell::find(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void GtkShell::request_close(std::string_view label) {
  ShellWindow* w = find(label);
  if (!w) return;
  if (!on_close_requested(label, *this)) gtk_widget_destroy(GTK_WIDGET(w->window));
}

std::vector<std::string> GtkShell::labels() const {
  std::vector<std::string> out;
  for (auto& [label, w] : windows_) out.push_back(label);
  return out;
}

bool GtkShell::exists(std::string_view label) const { return windows_.count(label) > 0; }

std::optional<bool> GtkShell::is_visible(std::string_view label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return gtk_widget_get_visible(GTK_WIDGET(it->second->window)) != FALSE;
}

std::optional<bool> GtkShell::is_minimized(std::string_view label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second->minimized;
}

void GtkShell::show(std::string_view label) {
  if (auto* w = find(label)) gtk_widget_show(GTK_WIDGET(w->window));
}

void GtkShell::hide(std::string_view label) {
  if (auto* w = find(label)) gtk_widget_hide(GTK_WIDGET(w->window));
}

void GtkShell::minimize(std::string_view label) {
  if (auto* w = find(label)) gtk_window_iconify(w->window);
}

void GtkShell::unminimize(std::string_view label) {
  if (auto* w = find(label)) gtk_window_deiconify(w->window);
}

void GtkShell::focus(std::string_view label) {
  if (auto* w = find(label)) {
    gtk_widget_show(GTK_WIDGET(w->window));
    gtk_window_present(w->window);
  }
}

void GtkShell::evaluate(ShellWindow& w, const std::string& script) {
  webkit_web_view_evaluate_javascript(w.view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void GtkShell::emit_all(std::string_view event, const Json& payload) {
  run_on_main([this, script = event_delivery_script(event, payload)] {
    for (auto& [label, w] : windows_) evaluate(*w, script);
  });
}

void GtkShell::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  if (auto* w = find(label)) evaluate(*w, event_delivery_script(event, payload));
}

void GtkShell::run_on_main(std::function<void()> work) {
  auto* job = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::filesystem::path GtkShell::app_data_dir() const { return default_app_data_dir(); }

void GtkShell::quit(int code, bool restart) {
  if (quitting_) return;
  quitting_ = true;
  exit_code_ = code;
  restart_ = restart;
  gtk_main_quit();
}

}  // namespace kivo::shell
