#pragma once
// Monitors as the shell reports and uses them.
#include <gtk/gtk.h>

#include <optional>

#include "core/json.h"
#include "main/window_sizing.h"

namespace kivo::shell {

// {name, size: {width, height}, position: {x, y}, scaleFactor}, physical
// pixels; null for no monitor.
Json monitor_json(GdkMonitor* monitor);

// The whole monitor holding the window (else the primary one), in
// physical pixels with its scale factor; nothing when there is none.
std::optional<MonitorGeometry> monitor_of(GtkWindow* window);

// Centres the window on its monitor (else the primary one).
void center_on_monitor(GtkWindow* window);

}  // namespace kivo::shell
