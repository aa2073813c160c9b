/*
 * Checks the choice of CPU painting from three inputs: the user's setting, a variable that forces
 * software GL, and the listed devices, weighed in that order.
 */
#include "main/paint_mode.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using Devices = std::optional<std::vector<bool>>;

struct Case {
  const char* name;
  // Any set value, even "1" or an empty one, gives false: the function then makes no choice of its
  // own.
  std::optional<std::string> user;
  std::optional<std::string> forced;
  // One entry per device, true for a software renderer. A single false keeps GPU painting; an
  // empty list means CPU, but nullopt, an unknown list, does not.
  Devices devices;
  bool cpu;
};

TEST(PaintMode, CpuOnlyWhenNoHardwareGlAndTheUserHasNotChosen) {
  const Case cases[] = {
      {"software renderer only (llvmpipe)", {}, {}, std::vector<bool>{true}, true},
      {"no device listed", {}, {}, std::vector<bool>{}, true},
      {"a hardware device", {}, {}, std::vector<bool>{false}, false},
      {"hardware beside the software one", {}, {}, std::vector<bool>{true, false}, false},
      {"devices cannot be listed", {}, {}, std::nullopt, false},
      {"GL forced to software", {}, "1", std::vector<bool>{false}, true},
      {"GL forced to software, Mesa's spelling", {}, "True", std::nullopt, true},
      {"LIBGL_ALWAYS_SOFTWARE=0", {}, "0", std::vector<bool>{false}, false},
      {"the user asked for GPU painting", "0", {}, std::vector<bool>{true}, false},
      {"the user asked for CPU painting", "1", {}, std::vector<bool>{false}, false},
      {"the user's empty value still wins", "", "1", std::vector<bool>{true}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(should_paint_on_cpu({c.user, c.forced, c.devices}), c.cpu) << c.name;
  }
}

}  // namespace
}  // namespace kivo
