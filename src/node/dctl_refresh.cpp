/*
 * Runs a short Lua script through run_fuscript and judges the outcome by the marker it prints,
 * logging either way.
 */
#include "node/dctl_refresh.h"

#include <string>

#include "node/fuscript_runner.h"
#include "core/logger.h"
#include "core/utf8_text.h"

namespace kivo {

// Prints one marker per run. The success marker must stay the same as the text searched for below;
// the other two both lead to false.
const std::string_view dctl_refresh_script =
    "\n"
    "local pm=resolve:GetProjectManager()\n"
    "if pm==nil then print(\"__NOREFRESH__\") return end\n"
    "local proj=pm:GetCurrentProject()\n"
    "if proj==nil then print(\"__NOREFRESH__\") return end\n"
    "local ok=proj:RefreshLUTList()\n"
    "print(ok and \"__REFRESH_OK__\" or \"__REFRESH_FAIL__\")\n";

bool refresh_resolve_dctl_lists() {
  const auto run = run_fuscript(dctl_refresh_script);
  if (!run.ok) {
    log_line("dctl_refresh", "skip: " + run.error);
    return false;
  }
  // Searches the output instead of comparing it whole, so other text around the marker does no
  // harm.
  const bool ok = run.value.find("__REFRESH_OK__") != std::string::npos;
  log_line("dctl_refresh", std::string("ok=") + (ok ? "true" : "false") +
                               " out=" + std::string(utf8_prefix_chars(run.value, 120)));
  return ok;
}

}  // namespace kivo
