/*
 * Turns the bytes of one received HTTP request into a status and a JSON body. The request line is
 * split first, then the route is matched and the token checked, and only after that is a hotkey
 * dispatched or a group read or toggled. The root path serves hotkeys, paths below /api/ the rest.
 */
#include "node/local_api_routes.h"

#include <optional>
#include <vector>

#include "node/api_group_ops.h"
#include "node/api_request_values.h"
#include "node/api_token.h"
#include "node/fuscript_runner.h"
#include "node/hotkey_dispatch.h"
#include "node/hotkey_master_switch.h"
#include "core/logger.h"
#include "core/text_words.h"
#include "node/toggle_scripts.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

const ApiResponse kOk{200, R"({"ok":true})"};

struct Request {
  std::string text;  // the received bytes as UTF-8
  std::string method;
  std::string target;
  std::string route;
  std::optional<std::string_view> query;  // into target
};

// Lines end at line feeds; a carriage return before one goes too.
std::string_view take_line(std::string_view& rest) {
  const size_t lf = rest.find('\n');
  std::string_view line = rest.substr(0, lf);
  rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
  if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// For example "get /api/state?token=x HTTP/1.1" gives method "GET", target "/api/state?token=x"
// and route "/api/state". A missing target counts as "/", and query stays unset here.
Request parse_request(std::string_view received) {
  Request r;
  r.text = decode_utf8_lossy(received);
  std::string_view rest = r.text;
  const auto words = split_unicode_space(take_line(rest));
  r.method = words.empty() ? "" : unicode_upper(words[0]);
  r.target = words.size() > 1 ? std::string(words[1]) : "/";
  r.route = r.target.substr(0, r.target.find('?'));
  return r;
}

// The bearer token of the first Authorization line that has one, scanning
// every line after the request line (body lines too).
std::optional<std::string_view> header_token(std::string_view text) {
  take_line(text);
  while (!text.empty()) {
    const std::string_view line = take_line(text);
    if (ascii_lower(line.substr(0, 14)) != "authorization:") continue;
    const std::string_view value = trim_unicode_space(line.substr(line.find(':') + 1));
    // The value is trimmed already, so a bare "Bearer" lacks the seventh character and the scan
    // moves on to later lines; a token returned here is not empty.
    if (ascii_lower(value.substr(0, 7)) != "bearer ") continue;
    return trim_unicode_space(value.substr(7));
  }
  return std::nullopt;
}

std::optional<std::string_view> query_token(std::optional<std::string_view> query) {
  std::optional<std::string_view> token;
  if (!query) return token;
  for_each_query_piece(*query, [&](const QueryPiece& p) {
    if (p.key == "token" && p.value && !p.value->empty()) token = p.value;
    return !token;
  });
  return token;
}

// Equal lengths are compared over every byte, whatever differs first.
bool same_token(std::string_view presented, std::string_view expected) {
  if (presented.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  }
  return diff == 0;
}

bool token_accepted(const Request& r) {
  // Read (or made) on every check, a request without a token included.
  const std::string expected = load_or_create_api_token();
  // A bearer token in a header takes precedence: when it is wrong, a correct one in the query is
  // not tried.
  std::optional<std::string_view> presented = header_token(r.text);
  if (!presented) presented = query_token(r.query);
  if (presented && same_token(*presented, expected)) return true;
  log_line("sd_api", "unauthorized request (bad/missing token)");
  return false;
}

// An unsigned 64-bit decimal number (one leading "+" allowed).
std::optional<std::uint64_t> parse_u64_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    // The digit test runs first, then the multiplication, then the addition, and an overflow in
    // either gives nullopt. 18446744073709551615 is the largest value accepted; with a final 6 the
    // product 18446744073709551610 still fits and the addition overflows.
    if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10u, &value) ||
        __builtin_add_overflow(value, static_cast<unsigned>(c - '0'), &value)) {
      return std::nullopt;
    }
  }
  return value;
}

void fire_requested_hotkey(const Request& r) {
  if (!r.query) return;
  std::optional<std::string> key;
  bool stop = false;
  for_each_query_piece(*r.query, [&](const QueryPiece& p) {
    // A piece without a value ahead of the first non-empty hk cancels the hotkey; one after it has
    // no effect, as the walk has ended.
    if (!p.value) {
      stop = true;
      return false;
    }
    if (p.key == "hk" && !p.value->empty()) {
      key = unicode_upper(*p.value);
      return false;
    }
    return true;
  });
  if (stop || !key) return;
  std::string combo = *key;
  // Modifiers are optional: an absent or unreadable number, or flags that name no modifier, leave
  // the bare key. With modifiers spelled "Ctrl" and hk=f5 the combo is "Ctrl+F5".
  if (const auto m = query_param_m(*r.query)) {
    if (const auto flags = parse_u64_decimal(*m)) {
      if (const std::string mods = modifier_flags_to_combo(*flags); !mods.empty()) {
        combo = mods + "+" + *key;
      }
    }
  }
  dispatch_hotkey(combo);
}

ApiResponse group_state() {
  Json groups = Json::array();
  for (const auto& g : snapshot_groups()) groups.push_back(api_group_to_value(g));
  // Without a cached path the && ends early and no script is started; otherwise each state request
  // runs one as a probe.
  const bool connected = cached_fuscript_path().has_value() && run_fuscript("print(1)").ok;
  Json body = Json::object();
  body["groups"] = std::move(groups);
  body["resolve_connected"] = connected;
  body["version"] = 1;
  return {200, body.dump()};
}

ApiResponse toggle_group(const Request& r) {
  // Checked before the group is looked up, so with the switch off even an unknown group gets 403.
  if (!hotkey_master_switch.load()) {
    log_line("sd_api", "toggle rejected: master switch OFF");
    return {403, R"({"error":"master switch off"})"};
  }
  const auto id = parse_group_request(r.target);
  if (!id || id->empty()) return {400, R"({"error":"missing group"})"};
  const auto group = find_group(*id);
  if (!group) return {404, R"({"error":"group not found"})"};
  const bool enabled = !group->enabled;
  const std::vector<NodeSwitch> toggles = group_toggle_pairs(*group);
  // Stays 0 when the group has no pairs or the script fails; the change is announced and answered
  // with 200 all the same, and "ok" carries this count.
  std::uint32_t switched = 0;
  if (!toggles.empty()) {
    const std::string script = group->batch ? build_batch_toggle_script(toggles, enabled)
                                            : build_toggle_script(toggles, enabled);
    if (const auto out = run_fuscript(script); out.ok) switched = parse_u32_trimmed(out.value);
  }
  emit_groups_changed(*id, enabled);
  log_line("sd_api", "toggle group=" + *id + " -> enabled=" + (enabled ? "true" : "false") +
                         " ok=" + std::to_string(switched));
  Json body = Json::object();
  body["enabled"] = enabled;
  body["group"] = *id;
  body["ok"] = switched;
  return {200, body.dump()};
}

ApiResponse api_route(const Request& r) {
  if (r.method == "GET" && r.route == "/api/ping") return kOk;
  if (r.method == "GET" && r.route == "/api/token") {
    return {200, R"({"token":)" + Json(load_or_create_api_token()).dump() + "}"};
  }
  if (r.method == "GET" && r.route == "/api/state") return group_state();
  if (r.method == "POST" && r.route == "/api/toggle") return toggle_group(r);
  return {405, R"({"error":"method not allowed"})"};
}

}  // namespace

ApiResponse answer_local_api_request(std::string_view received) {
  Request r = parse_request(received);
  // query views the characters of r.target, so it is set only now that r is in its final place:
  // moving a Request can relocate a short string's characters and leave the view dangling.
  r.query = request_query(r.target);
  const ApiResponse not_found{404, R"({"error":"not found"})"};
  const ApiResponse unauthorized{401, R"({"error":"unauthorized"})"};
  if (r.route == "/") {
    // Searches the whole request, headers included, so it is only a first filter;
    // fire_requested_hotkey reads the query itself, and the answer is 200 even when it dispatches
    // nothing.
    if (r.text.find("hk=") == std::string::npos) return not_found;
    if (!token_accepted(r)) return unauthorized;
    fire_requested_hotkey(r);
    return kOk;
  }
  if (r.route.rfind("/api/", 0) != 0) return not_found;
  if (!token_accepted(r)) return unauthorized;
  return api_route(r);
}

std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "";
  }
}

}  // namespace kivo
