/*
 * Finds the monitor a window is on and turns its geometry into JSON for the page or into window
 * sizes and positions. monitor_for makes the choice, and work_area_of passes it on to fit_window
 * and center_on_monitor. Having no monitor is not an error: the size is then applied unclamped and
 * the window is not moved.
 */
#include "main/shell/monitors.h"

namespace kivo::shell {
namespace {

GdkMonitor* monitor_for(GtkWindow* window) {
  GdkDisplay* display = window ? gtk_widget_get_display(GTK_WIDGET(window)) : gdk_display_get_default();
  if (!display) return nullptr;
  GdkMonitor* monitor = nullptr;
  // A window that is not realized has no GdkWindow yet, so it falls through to the primary
  // monitor.
  if (GdkWindow* gw = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr)
    monitor = gdk_display_get_monitor_at_window(display, gw);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  // Without a window manager's primary, the first monitor stands in.
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

}  // namespace

Json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  GdkRectangle r{};
  gdk_monitor_get_geometry(monitor, &r);
  // GDK measures in logical pixels: at scale 2, a width of 1920 is reported as 3840.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return Json{{"name", model ? model : ""},
              {"size", {{"width", r.width * scale}, {"height", r.height * scale}}},
              {"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
              {"scaleFactor", scale}};
}

std::optional<Box> work_area_of(GtkWindow* window) {
  GdkMonitor* monitor = monitor_for(window);
  if (!monitor) return std::nullopt;
  GdkRectangle r{};
  gdk_monitor_get_workarea(monitor, &r);
  return Box{r.x, r.y, r.width, r.height};
}

WindowSize fit_window(GtkWindow* window, const WindowSize& requested, GtkWindow* on) {
  auto area = work_area_of(on);
  WindowSize fit = area ? fit_to_work_area(requested, *area) : requested;
  if (fit.min_width > 0 || fit.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = fit.min_width;
    hints.min_height = fit.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_default_size(window, fit.width, fit.height);
  // A new default size has no effect on a window already shown; the resize does.
  gtk_window_resize(window, fit.width, fit.height);
  return fit;
}

void center_on_monitor(GtkWindow* window) {
  auto area = work_area_of(window);
  if (!area) return;
  int width = 0, height = 0;
  // Centring uses the current size, so fit the window first.
  gtk_window_get_size(window, &width, &height);
  Box at = centred_on(*area, width, height, *area);
  gtk_window_move(window, at.x, at.y);
}

}  // namespace kivo::shell
