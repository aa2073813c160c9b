// window:* and webview:* operations of the page.
#include "config/app_config.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/monitors.h"
#include "main/shell/shell_ops.h"

namespace kivo::shell {
namespace {

using WindowFn = std::function<Json(GtkShell&, ShellWindow&, const Json&)>;

// An operation on the window named by `label`, else on the caller's own.
OpHandler on_window(WindowFn fn) {
  // The lookup happens at call time, so a window closed in the meantime gives a failure reply and
  // `fn` is not run. Otherwise `fn` runs to its end before the answer goes out, and what it
  // returns becomes the success value.
  return [fn = std::move(fn)](ShellCall& call) {
    const std::string label = text_arg(call.args, "label", call.caller);
    ShellWindow* w = call.shell.find(label);
    if (!w) return call.done(Reply::failure("window not found: " + label));
    call.done(Reply::success(fn(call.shell, *w, call.args)));
  };
}

// For operations with nothing to report: the page gets null once `fn` has returned. A request to
// the window manager may still be pending then.
OpHandler window_action(std::function<void(GtkShell&, ShellWindow&, const Json&)> fn) {
  return on_window([fn = std::move(fn)](GtkShell& s, ShellWindow& w, const Json& args) {
    fn(s, w, args);
    return Json(nullptr);
  });
}

OpHandler window_query(std::function<Json(ShellWindow&)> fn) {
  return on_window([fn = std::move(fn)](GtkShell&, ShellWindow& w, const Json&) { return fn(w); });
}

int scale_of(ShellWindow& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.window)); }

// GTK measures in logical pixels and the page is answered in device pixels: 800 x 600 at scale 2
// becomes 1600 x 1200.
Json size_json(int width, int height, int scale) {
  return Json{{"width", width * scale}, {"height", height * scale}};
}

Json position_json(int x, int y, int scale) { return Json{{"x", x * scale}, {"y", y * scale}}; }

// Decides from the state recorded in ShellWindow. GTK merely asks the window manager for the
// change, so this function does not update the flag itself.
void toggle_maximize(GtkShell&, ShellWindow& w, const Json&) {
  if (w.maximized) {
    gtk_window_unmaximize(w.window);
  } else {
    gtk_window_maximize(w.window);
  }
}

// Moves the frameless window with the pointer, from the button press the
// page just saw.
void start_dragging(GtkShell&, ShellWindow& w, const Json&) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w.window));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  int x = 0, y = 0;
  // The position is in root window coordinates, which is what the move below expects.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // Button 1 is the primary button. The window manager takes over the pointer from here and ends
  // the move when that button is released.
  gtk_window_begin_move_drag(w.window, 1, x, y, GDK_CURRENT_TIME);
}

void create_webview_window(ShellCall& call) {
  const Json& a = call.args;
  // Arguments the page leaves out take the main window's title and size, but not its other traits:
  // the new window is then decorated, opaque and without a minimum size of its own.
  WindowSpec spec;
  spec.label = text_arg(a, "label");
  spec.url = text_arg(a, "url", "index.html");
  spec.title = text_arg(a, "title", std::string(config::kMainWindow.title));
  spec.width = number_arg(a, "width", config::kMainWindow.width);
  spec.height = number_arg(a, "height", config::kMainWindow.height);
  spec.min_width = number_arg(a, "minWidth", 0);
  spec.min_height = number_arg(a, "minHeight", 0);
  // Hidden unless asked for, so the page can let the content load first and then call window:show.
  spec.visible = bool_arg(a, "visible", false);
  spec.transparent = bool_arg(a, "transparent", false);
  spec.decorations = bool_arg(a, "decorations", true);
  if (auto error = call.shell.create_window(spec)) return call.done(Reply::failure(*error));
  call.done(Reply::success());
}

Json all_labels(GtkShell& shell) { return Json(shell.labels()); }

}  // namespace

// Fills the table by name. Operations the shell has a method for go through it by label, the rest
// act on the GTK window directly. Handlers that concern no particular window are stored without
// the on_window wrapper, so they ignore a `label` argument.
void add_window_ops(OpTable& t) {
  t["window:show"] = window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.show(w.label); });
  t["window:hide"] = window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.hide(w.label); });
  t["window:set_focus"] =
      window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.focus(w.label); });
  t["window:minimize"] =
      window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.minimize(w.label); });
  t["window:unminimize"] =
      window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.unminimize(w.label); });
  t["window:close"] =
      window_action([](GtkShell& s, ShellWindow& w, const Json&) { s.request_close(w.label); });
  // Copies the handler stored just above, so this line must stay after window:close; before it, an
  // empty handler would be copied. Both names go through request_close.
  t["window:destroy"] = t["window:close"];
  t["window:start_dragging"] = window_action(start_dragging);
  t["window:toggle_maximize"] = window_action(toggle_maximize);
  t["window:internal_toggle_maximize"] = window_action(toggle_maximize);
  t["window:center"] = window_action(
      [](GtkShell&, ShellWindow& w, const Json&) { center_on_monitor(w.window); });
  t["window:set_title"] = window_action([](GtkShell&, ShellWindow& w, const Json& a) {
    gtk_window_set_title(w.window, text_arg(a, "title").c_str());
  });
  t["window:set_size"] = window_action([](GtkShell&, ShellWindow& w, const Json& a) {
    // The current size is the default for a missing side: {width: 900} on a 1200 x 800 window
    // gives 900 x 800.
    int width = 0, height = 0;
    gtk_window_get_size(w.window, &width, &height);
    gtk_window_resize(w.window, int(number_arg(a, "width", width)),
                      int(number_arg(a, "height", height)));
  });
  t["window:set_position"] = window_action([](GtkShell&, ShellWindow& w, const Json& a) {
    // Unlike the size, a missing coordinate counts as 0 and does not keep the current one.
    // Fractions are cut off.
    gtk_window_move(w.window, int(number_arg(a, "x", 0)), int(number_arg(a, "y", 0)));
  });
  // Linux has no window materials: accepted and left alone.
  t["window:set_effects"] = window_action([](GtkShell&, ShellWindow&, const Json&) {});

  // Tells whether the widget is shown, not whether the user can see it: a minimised or covered
  // window still counts as visible.
  t["window:is_visible"] = window_query(
      [](ShellWindow& w) { return Json(gtk_widget_get_visible(GTK_WIDGET(w.window)) != FALSE); });
  t["window:is_minimized"] = window_query([](ShellWindow& w) { return Json(w.minimized); });
  t["window:is_maximized"] = window_query([](ShellWindow& w) { return Json(w.maximized); });
  t["window:is_fullscreen"] = window_query([](ShellWindow& w) { return Json(w.fullscreen); });
  // Either source is enough: GTK's own active state or the focus flag recorded in ShellWindow.
  t["window:is_focused"] = window_query(
      [](ShellWindow& w) { return Json(gtk_window_is_active(w.window) != FALSE || w.focused); });
  t["window:is_decorated"] =
      window_query([](ShellWindow& w) { return Json(gtk_window_get_decorated(w.window) != FALSE); });
  t["window:is_resizable"] =
      window_query([](ShellWindow& w) { return Json(gtk_window_get_resizable(w.window) != FALSE); });
  // Fixed answers that do not look at the window, yet they go through window_query, so an unknown
  // label still fails.
  for (const char* op : {"window:is_closable", "window:is_minimizable", "window:is_maximizable",
                         "window:is_enabled"})
    t[op] = window_query([](ShellWindow&) { return Json(true); });
  t["window:is_always_on_top"] = window_query([](ShellWindow&) { return Json(false); });
  t["window:theme"] = window_query([](ShellWindow&) { return Json("dark"); });
  t["window:title"] = window_query([](ShellWindow& w) {
    // GTK returns null for a window without a title, and a JSON string cannot be built from a null
    // pointer.
    const char* title = gtk_window_get_title(w.window);
    return Json(title ? title : "");
  });
  t["window:scale_factor"] = window_query([](ShellWindow& w) { return Json(scale_of(w)); });
  t["window:inner_size"] = window_query([](ShellWindow& w) {
    int width = 0, height = 0;
    // The size of the content, without the frame a window manager draws around it;
    // window:outer_size includes that frame.
    gtk_window_get_size(w.window, &width, &height);
    return size_json(width, height, scale_of(w));
  });
  t["window:outer_size"] = window_query([](ShellWindow& w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w.window));
    // There is no GdkWindow until the widget is realised, so a window that has not been shown may
    // answer 0 x 0.
    if (!gw) return size_json(0, 0, 1);
    GdkRectangle r{};
    gdk_window_get_frame_extents(gw, &r);
    return size_json(r.width, r.height, scale_of(w));
  });
  t["window:inner_position"] = window_query([](ShellWindow& w) {
    int x = 0, y = 0;
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w.window));
    // The origin of the content area on the root window. Before the window is realised the answer
    // stays at 0, 0.
    if (gw) gdk_window_get_origin(gw, &x, &y);
    return position_json(x, y, scale_of(w));
  });
  t["window:outer_position"] = window_query([](ShellWindow& w) {
    int x = 0, y = 0;
    // GTK counts the frame here, so with a title bar this lies above the inner position.
    gtk_window_get_position(w.window, &x, &y);
    return position_json(x, y, scale_of(w));
  });
  t["window:current_monitor"] = window_query([](ShellWindow& w) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w.window));
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w.window));
    // A window that is not yet realised is on no monitor, so the primary one stands in.
    return monitor_json(gw ? gdk_display_get_monitor_at_window(display, gw)
                           : gdk_display_get_primary_monitor(display));
  });
  t["window:primary_monitor"] = window_query([](ShellWindow&) {
    return monitor_json(gdk_display_get_primary_monitor(gdk_display_get_default()));
  });
  t["window:available_monitors"] = [](ShellCall& call) {
    GdkDisplay* display = gdk_display_get_default();
    Json list = Json::array();
    // The display is tested in the loop condition, so without one the answer is an empty list, not
    // a failure.
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i)
      list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    call.done(Reply::success(list));
  };
  t["window:cursor_position"] = [](ShellCall& call) {
    int x = 0, y = 0;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    // A seat may have no pointer, for example with touch input alone; the answer is then 0, 0.
    if (seat && gdk_seat_get_pointer(seat))
      gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    call.done(Reply::success(Json{{"x", x}, {"y", y}}));
  };
  t["window:get_all_windows"] = [](ShellCall& call) {
    call.done(Reply::success(all_labels(call.shell)));
  };
  // Copied from the entry above, so it must follow it. Windows and webviews share the same labels.
  t["webview:get_all_webviews"] = t["window:get_all_windows"];
  t["webview:create_webview_window"] = create_webview_window;
  t["webview:internal_toggle_devtools"] = [](ShellCall& call) {
    // Outside development builds the call succeeds without doing anything. It opens the inspector
    // of the calling page and takes no label.
    if (config::kDevelopment)
      if (ShellWindow* w = call.shell.find(call.caller))
        webkit_web_inspector_show(webkit_web_view_get_inspector(w->view));
    call.done(Reply::success());
  };
}

}  // namespace kivo::shell
