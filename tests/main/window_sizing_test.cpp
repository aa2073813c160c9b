/*
 * Fits a configured window size and its minimum to a screen's work area and compares the result
 * field by field, over a table of screens and then with no work area at all.
 */
#include "main/window_sizing.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(WindowSize, TheConfiguredSizeAndMinimumClampedToTheWorkArea) {
  const WindowSize main{1219, 950, 960, 540};
  struct Case {
    const char* screen;
    Box workarea;
    WindowSize fit;
  };
  // The scaled row is in logical pixels: 1280 x 720 divided by 1.25 is 1024 x 576, and a 32-pixel
  // panel leaves 544 of the height.
  const Case cases[] = {
      {"1920x1080 with a top panel", {0, 27, 1920, 1053}, {1219, 950, 960, 540}},
      {"1440x900", {0, 0, 1440, 900}, {1219, 900, 960, 540}},
      {"1366x768 with a bottom panel", {0, 0, 1366, 728}, {1219, 728, 960, 540}},
      {"1280x720 at scale 1.25 with a panel", {0, 32, 1024, 544}, {1024, 544, 960, 540}},
      {"1024x700", {0, 0, 1024, 700}, {1024, 700, 960, 540}},
      // A screen smaller than the minimum: the minimum gives way, so the
      // window still fits.
      {"800x500", {0, 0, 800, 500}, {800, 500, 800, 500}},
  };
  for (const auto& c : cases) {
    const WindowSize fit = fit_to_work_area(main, c.workarea);
    EXPECT_EQ(fit.width, c.fit.width) << c.screen;
    EXPECT_EQ(fit.height, c.fit.height) << c.screen;
    EXPECT_EQ(fit.min_width, c.fit.min_width) << c.screen;
    EXPECT_EQ(fit.min_height, c.fit.min_height) << c.screen;
  }
}

TEST(WindowSize, NoWorkAreaKeepsTheConfiguredSize) {
  const WindowSize popout{980, 950, 720, 540};
  // A default Box means no work area is known, so it sets no limit.
  const WindowSize fit = fit_to_work_area(popout, {});
  EXPECT_EQ(fit.width, 980);
  EXPECT_EQ(fit.height, 950);
  EXPECT_EQ(fit.min_height, 540);
}


}  // namespace
}  // namespace kivo
