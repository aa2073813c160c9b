/*
 * Fits a window's size and its minimum into a work area.
 */
#include "main/window_sizing.h"

#include <algorithm>

namespace kivo {

WindowSize fit_to_work_area(const WindowSize& requested, const Box& workarea) {
  if (workarea.width <= 0 || workarea.height <= 0) return requested;
  WindowSize fit;
  fit.min_width = std::min(requested.min_width, workarea.width);
  fit.min_height = std::min(requested.min_height, workarea.height);
  // Uses the minimum already clamped above, so the result cannot exceed the area: width 500 with
  // minimum 800 in an area of 700 gives 700.
  fit.width = std::max(std::min(requested.width, workarea.width), fit.min_width);
  fit.height = std::max(std::min(requested.height, workarea.height), fit.min_height);
  return fit;
}

}  // namespace kivo
