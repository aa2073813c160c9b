#include "main/window_frame.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(FramelessResize, EdgesAndCornersNearTheBorder) {
  struct Case {
    double x, y;
    ResizeEdge edge;
  };
  // An 800 x 600 window: 6 px edges, 14 px corners.
  const Case cases[] = {
      {400, 300, ResizeEdge::None},       {400, 0, ResizeEdge::North},
      {400, 5.9, ResizeEdge::North},      {400, 6, ResizeEdge::None},
      {400, 599, ResizeEdge::South},      {0, 300, ResizeEdge::West},
      {799, 300, ResizeEdge::East},       {0, 0, ResizeEdge::NorthWest},
      {13, 2, ResizeEdge::NorthWest},     {2, 13, ResizeEdge::NorthWest},
      {14, 2, ResizeEdge::North},         {10, 10, ResizeEdge::None},
      {790, 3, ResizeEdge::NorthEast},    {3, 590, ResizeEdge::SouthWest},
      {799, 599, ResizeEdge::SouthEast},  {-1, 300, ResizeEdge::None},
      {800, 300, ResizeEdge::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resize_edge_at(c.x, c.y, 800, 600), c.edge) << c.x << "," << c.y;
  }
}

TEST(PopoutPlacement, CentredOnTheMainWindowAndKeptOnTheWorkArea) {
  const Box screen{0, 0, 1920, 1080};
  struct Case {
    Box parent;
    int width, height;
    int x, y;
  };
  const Case cases[] = {
      {{100, 50, 1219, 950}, 980, 950, 219, 50},    // centred
      {{1500, 600, 1219, 950}, 980, 950, 940, 130},  // would stick out right and below
      {{-300, -200, 600, 400}, 980, 950, 0, 0},      // main window partly off screen
      {{0, 0, 400, 300}, 2000, 1200, 0, 0},          // larger than the screen: top-left stays on it
  };
  for (const auto& c : cases) {
    Box at = centred_on(c.parent, c.width, c.height, screen);
    EXPECT_EQ(at.x, c.x) << c.parent.x;
    EXPECT_EQ(at.y, c.y) << c.parent.x;
  }
  // A second monitor's work area to the right.
  Box at = centred_on({2000, 100, 1219, 950}, 980, 950, {1920, 0, 2560, 1440});
  EXPECT_EQ(at.x, 2119);
  EXPECT_EQ(at.y, 100);
}

}  // namespace
}  // namespace kivo
