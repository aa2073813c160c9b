#include "main/window_sizing.h"

#include <algorithm>

#include "config/app_config.h"

namespace kivo {

std::optional<LogicalSize> main_window_size(const std::optional<MonitorGeometry>& monitor) {
  if (!monitor || monitor->scale <= 0) return std::nullopt;
  constexpr double kMargin = 96;
  const auto& cfg = config::kMainWindow;
  const double width = monitor->width / monitor->scale - kMargin;
  const double height = monitor->height / monitor->scale - kMargin;
  return LogicalSize{std::min(std::max(width, double(cfg.min_width)), double(cfg.width)),
                     std::min(std::max(height, double(cfg.min_height)), double(cfg.height))};
}

}  // namespace kivo
