#pragma once
// The main window's size at start: the monitor's logical size less a margin,
// kept between the configured minimum and default sizes.
#include <optional>

namespace kivo {

struct MonitorGeometry {
  double width = 0;   // the whole monitor, physical pixels
  double height = 0;
  double scale = 1;   // scale factor
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

// The size to give the main window before centring it on `monitor`; nothing
// when there is no monitor (the window then keeps its configured size and
// is not centred).
std::optional<LogicalSize> main_window_size(const std::optional<MonitorGeometry>& monitor);

}  // namespace kivo
