#include "main/shell/monitors.h"

namespace kivo::shell {
namespace {

GdkMonitor* monitor_for(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!display) return nullptr;
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window)))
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
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return Json{{"name", model ? model : ""},
              {"size", {{"width", r.width * scale}, {"height", r.height * scale}}},
              {"position", {{"x", r.x * scale}, {"y", r.y * scale}}},
              {"scaleFactor", scale}};
}

std::optional<MonitorGeometry> monitor_of(GtkWindow* window) {
  GdkMonitor* monitor = monitor_for(window);
  if (!monitor) return std::nullopt;
  GdkRectangle r{};
  gdk_monitor_get_geometry(monitor, &r);
  const double scale = gdk_monitor_get_scale_factor(monitor);
  return MonitorGeometry{r.width * scale, r.height * scale, scale};
}

void center_on_monitor(GtkWindow* window) {
  GdkMonitor* monitor = monitor_for(window);
  if (!monitor) return;
  GdkRectangle r{};
  gdk_monitor_get_geometry(monitor, &r);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  gtk_window_move(window, r.x + (r.width - width) / 2, r.y + (r.height - height) / 2);
}

}  // namespace kivo::shell
