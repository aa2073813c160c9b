#include "main/window_sizing.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(MainWindowSize, FollowsTheMonitorBetweenMinimumAndDefault) {
  struct Case {
    MonitorGeometry monitor;
    double width, height;
  };
  const Case cases[] = {
      {{1920, 1080, 1.0}, 1219, 950},  // wide monitor: capped at the default width
      {{2560, 1440, 2.0}, 1184, 950},  // 1280 logical - 96
      {{1280, 720, 1.25}, 960, 950},   // below the minimum; taller than the monitor
      {{1100, 700, 1.0}, 1004, 950},
  };
  for (const auto& c : cases) {
    auto size = main_window_size(c.monitor);
    ASSERT_TRUE(size) << c.monitor.width;
    EXPECT_DOUBLE_EQ(size->width, c.width) << c.monitor.width << "x" << c.monitor.height;
    EXPECT_DOUBLE_EQ(size->height, c.height);
  }
}

TEST(MainWindowSize, NoMonitorKeepsTheConfiguredSize) {
  EXPECT_FALSE(main_window_size(std::nullopt));
}

}  // namespace
}  // namespace kivo
