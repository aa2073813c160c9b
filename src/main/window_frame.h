#pragma once
// Rules for frameless windows that the shell applies itself: which edge a
// press near the border resizes, and where a new popout opens.

namespace kivo {

enum class ResizeEdge { None, North, South, East, West, NorthWest, NorthEast, SouthWest, SouthEast };

// Pixels from the border that resize; a corner takes this much along both
// edges meeting there (a wider catch, as corners are hard to hit).
inline constexpr double kResizeBorder = 6;
inline constexpr double kResizeCorner = 14;

// The edge a press at (x, y) inside a width x height window resizes.
ResizeEdge resize_edge_at(double x, double y, double width, double height);

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The position that centres a width x height window on `parent`, moved
// inside `workarea` where it would stick out (its top-left corner first).
Box centred_on(const Box& parent, int width, int height, const Box& workarea);

}  // namespace kivo
