#include "main/paint_mode.h"

#include <algorithm>
#include <cctype>

namespace kivo {
namespace {

// Mesa reads its boolean variables as "1", "y", "yes" or "true" in any case.
bool mesa_true(const std::string& value) {
  std::string v;
  for (char c : value) v.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  return v == "1" || v == "y" || v == "yes" || v == "true";
}

}  // namespace

bool should_paint_on_cpu(const PaintModeInputs& in) {
  if (in.user_choice) return false;
  if (in.forced_software && mesa_true(*in.forced_software)) return true;
  if (!in.devices_software) return false;
  return std::all_of(in.devices_software->begin(), in.devices_software->end(), [](bool s) { return s; });
}

}  // namespace kivo
