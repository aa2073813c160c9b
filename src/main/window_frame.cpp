/*
 * Does the geometry for frameless windows: it classifies a press by its distance from the borders,
 * and centres a box on its parent before pushing it into the work area.
 */
#include "main/window_frame.h"

#include <algorithm>

namespace kivo {

ResizeEdge resize_edge_at(double x, double y, double width, double height) {
  if (x < 0 || y < 0 || x >= width || y >= height) return ResizeEdge::None;
  const bool left = x < kResizeBorder, right = x >= width - kResizeBorder;
  const bool top = y < kResizeBorder, bottom = y >= height - kResizeBorder;
  const bool near_left = x < kResizeCorner, near_right = x >= width - kResizeCorner;
  const bool near_top = y < kResizeCorner, near_bottom = y >= height - kResizeCorner;
  // Corners are tested before plain edges, which would otherwise claim their presses. In an 800 x
  // 600 window (10, 3) is NorthWest, while (10, 10) is None because it lies outside both 6-pixel
  // borders.
  if ((top && near_left) || (left && near_top)) return ResizeEdge::NorthWest;
  if ((top && near_right) || (right && near_top)) return ResizeEdge::NorthEast;
  if ((bottom && near_left) || (left && near_bottom)) return ResizeEdge::SouthWest;
  if ((bottom && near_right) || (right && near_bottom)) return ResizeEdge::SouthEast;
  if (top) return ResizeEdge::North;
  if (bottom) return ResizeEdge::South;
  if (left) return ResizeEdge::West;
  if (right) return ResizeEdge::East;
  return ResizeEdge::None;
}

Box centred_on(const Box& parent, int width, int height, const Box& workarea) {
  int x = parent.x + (parent.width - width) / 2;
  int y = parent.y + (parent.height - height) / 2;
  // The outer max lets the left edge win when the window is too wide: 1200 in an area of 1000
  // starting at 0 gives at most -200, then 0.
  x = std::max(std::min(x, workarea.x + workarea.width - width), workarea.x);
  y = std::max(std::min(y, workarea.y + workarea.height - height), workarea.y);
  return {x, y, width, height};
}

}  // namespace kivo
