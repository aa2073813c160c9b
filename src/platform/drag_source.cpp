#include "platform/drag_source.h"

#include <mutex>

namespace kivo::platform {
namespace {

// Stands in where no window system is running (tests, headless runs).
class NoDragBackend : public DragBackend {
 public:
  HResult initialize() override { return kEUnexpected; }
  void uninitialize() override {}
  HResult do_drag_drop(DataObject&, DropSource&, std::uint32_t, std::uint32_t& effect) override {
    effect = kDropEffectNone;
    return kEUnexpected;
  }
};

std::mutex g_backend_mutex;
std::shared_ptr<DragBackend> g_backend;  // guarded by g_backend_mutex

}  // namespace

std::shared_ptr<DragBackend> drag_backend() {
  std::lock_guard lock(g_backend_mutex);
  if (!g_backend) g_backend = std::make_shared<NoDragBackend>();
  return g_backend;
}

void install_drag_backend(std::shared_ptr<DragBackend> backend) {
  std::lock_guard lock(g_backend_mutex);
  g_backend = std::move(backend);
}

}  // namespace kivo::platform
