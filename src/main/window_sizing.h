#pragma once
// A window's size on its monitor: the configured size and minimum, each
// clamped to the monitor's work area, so a window never reaches past the
// screen or below a panel.
#include "main/window_frame.h"

namespace kivo {

struct WindowSize {
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// `requested` clamped to `workarea` (logical pixels); an empty work area
// (no monitor known) leaves it as it is.
WindowSize fit_to_work_area(const WindowSize& requested, const Box& workarea);

}  // namespace kivo
