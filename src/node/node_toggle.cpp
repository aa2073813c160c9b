/*
 * Checks a request's toggles, has a Lua script built and run for them, and turns the script's
 * printed count into the reply. Both public commands go through one shared routine and differ only
 * in their log tag and script builder. The same number parser reads the node indexes coming in and
 * the count coming back.
 */
#include "node/node_toggle.h"

#include "node/fuscript_runner.h"
#include "core/logger.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

using Builder = std::string (*)(const std::vector<NodeSwitch>&, bool);

Outcome<ToggleResult> run_toggles(std::string_view tag, Builder build, const ToggleList& toggles,
                                  bool enabled) {
  log_fields(tag, "toggles=" + std::to_string(toggles.size()) +
                      " enabled=" + (enabled ? "true" : "false"),
             "", "");
  std::vector<NodeSwitch> switches;
  switches.reserve(toggles.size());
  // Every toggle is parsed before the script is built, so one bad entry fails the request with
  // nothing switched.
  for (const auto& toggle : toggles) {
    auto parsed = parse_toggle(toggle);
    if (!parsed.ok) return Outcome<ToggleResult>::fail(parsed.error);
    switches.push_back(parsed.value);
  }
  auto run = run_fuscript(build(switches, enabled));
  if (!run.ok) return Outcome<ToggleResult>::fail(run.error);
  // Trimming takes off the line end that Lua's print adds. Output that is still not a number is
  // logged and reported as 0, not as a failure.
  const auto count = parse_index_number(trim_unicode_space(run.value));
  if (!count) log_line(tag, "parse_warning: raw='" + run.value + "'");
  return ToggleResult{count.value_or(0)};
}

}  // namespace

std::optional<std::uint32_t> parse_index_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the value below 2^32 before the next multiplication, so the
    // 64-bit sum cannot wrap: 4294967295 passes, 4294967296 is refused at its last digit.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

Outcome<NodeSwitch> parse_toggle(const std::vector<std::string>& toggle) {
  using Result = Outcome<NodeSwitch>;
  if (toggle.size() < 2) return Result::fail("Toggle must contain [level, index]");
  const auto level = node_level(toggle[0]);
  if (!level) return Result::fail("Invalid node level: " + toggle[0]);
  const auto index = parse_index_number(toggle[1]);
  if (!index) return Result::fail("Node index must be a number, got: " + toggle[1]);
  return NodeSwitch{*level, *index};
}

Outcome<ToggleResult> toggle_nodes(const ToggleList& toggles, bool enabled) {
  return run_toggles("api_toggle", build_toggle_script, toggles, enabled);
}

Outcome<ToggleResult> batch_toggle_nodes(const ToggleList& toggles, bool enabled) {
  return run_toggles("api_batch_toggle", build_batch_toggle_script, toggles, enabled);
}

}  // namespace kivo
