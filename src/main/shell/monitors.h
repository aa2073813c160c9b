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

// The work area (the monitor less the desktop's panels, logical pixels) of
// the monitor holding `window`, else of the primary one; `window` may be
// null. Nothing when the display has no monitor.
std::optional<Box> work_area_of(GtkWindow* window);

// Gives the window `requested` clamped to the work area of the monitor
// holding `on` (else the primary one): its size and its minimum size.
WindowSize fit_window(GtkWindow* window, const WindowSize& requested, GtkWindow* on);

// Centres the window in its monitor's work area (else the primary one's),
// its top edge kept inside it.
void center_on_monitor(GtkWindow* window);

}  // namespace kivo::shell
