#pragma once
// Runs Lua inside the running grading application through its command-line
// script interpreter `fuscript`. Every script of the program goes through
// run_fuscript: one run at a time in the whole process, a fixed prelude in
// front, the interpreter's output cleaned of its banner lines.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reply.h"

namespace kivo {

// Binds `resolve` to the running application, or prints the marker and ends.
inline constexpr std::string_view fuscript_prelude =
    "resolve = bmd.scriptapp(\"Resolve\", \"localhost\")\n"
    "if resolve == nil then print(\"__NORESOLVE__\") return end\n";

// Looks for the interpreter: <install root>/libs/Fusion/fuscript (install
// root from $KIVO_RESOLVE_ROOT, else $KIVO_RESOLVE_DIR, else /opt/resolve),
// then `which fuscript`.
// A path found is stored in the process-wide cache.
std::optional<std::string> find_fuscript();

// A copy of the cached interpreter path; never starts a lookup.
std::optional<std::string> cached_fuscript_path();

// The interpreter's cleaned standard output, or an error text ("fuscript not
// found", "Resolve not running", the interpreter's trimmed standard error, ...).
// Blocks until the run is over; callable from any thread.
Outcome<std::string> run_fuscript(std::string_view script);

// The kept lines of the interpreter's output: trimmed, without blank lines,
// the banner line and lines holding "Copyright".
std::vector<std::string_view> fuscript_output_lines(std::string_view output);

// "exit code: 1", or for codes with bit 31 set "exit code: 0xc0000005".
std::string fuscript_exit_status_text(std::uint32_t code);
// "signal: 11 (SIGSEGV)" for a child ended by a signal.
std::string fuscript_signal_status_text(int signal);

// How long one interpreter run may take before it is killed (15 s).
void set_fuscript_timeout(std::chrono::milliseconds timeout);
// Empties the path cache, so the next run looks the interpreter up again.
void forget_fuscript_path();
// Back to the state of a fresh process (empty cache, temp counter 0, 15 s,
// lock not poisoned), so tests run in any order in one process.
void reset_fuscript_runner();

}  // namespace kivo
