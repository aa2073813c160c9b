/*
 * Decides whether a page's message or body call may become a native request, and generates the
 * JavaScript that sends such calls and receives events. A body call is first taken apart from its
 * address, then rebuilt as an ordinary message, so read_bridge_message applies the same sender
 * checks to both forms. A refusal carries two texts: a plain "not found" for the reply and the
 * real reason for the log. The injected script and the readers here must agree on the key field,
 * the header name, the query parameters and the reply envelope.
 */
#include "main/bridge_request.h"

#include <gio/gio.h>
#include <sys/random.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include "commands/base64_strict.h"
#include "config/permissions.h"
#include "main/command_dispatcher.h"

namespace kivo {
namespace {

constexpr std::string_view kKeyField = "__kivoKey";

std::string string_field(const Json& j, std::string_view key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Differences are collected over the whole length instead of stopping at the first one, so the
// loop's work does not depend on where two keys of equal length differ.
bool equal_keys(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

bool is_app_page(std::string_view uri) {
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri.substr(0, prefix.size()) == prefix;
}

std::optional<std::string> app_page_url(std::string_view url) {
  if (is_app_page(url)) return std::string(url);
  // Relative: no scheme, no authority.
  const auto delimiter = url.find_first_of("/?#");
  // A colon before the first '/', '?' or '#' marks a scheme. "mailto:x" is refused, while
  // "index.html?t=1:2" passes because its colon comes after the '?'.
  const auto colon = url.find(':');
  if (url.empty() || url.substr(0, 2) == "//" ||
      (colon != std::string_view::npos && colon < delimiter))
    return std::nullopt;
  while (!url.empty() && url.front() == '/') url.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(url);
}

namespace {

// The page sends a Uint8Array argument as {"$bytes": "<base64>"} (a JSON
// list of numbers would spell every byte out); it reaches the command as
// binary. Anything that does not decode is left for the command to refuse.
void decode_byte_arguments(Json& args) {
  if (!args.is_object()) return;
  for (auto& [name, value] : args.items()) {
    // Only an object with `$bytes` as its single member, holding a string, counts as bytes; an
    // object with further members stays ordinary JSON. Only top-level arguments are looked at, not
    // nested ones.
    if (!value.is_object() || value.size() != 1 || !value.contains("$bytes") || !value["$bytes"].is_string()) continue;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (decode_base64_strict(value["$bytes"].get_ref<const std::string&>(), bytes, error)) {
      value = Json::binary(std::move(bytes));
    }
  }
}

}  // namespace

BridgeDecision read_bridge_message(const Json& message, std::string_view page_uri,
                                   std::string_view expected_key) {
  BridgeDecision d;
  const bool is_object = message.is_object();
  const std::string type = is_object ? string_field(message, "type") : std::string();
  const std::string name =
      is_object ? string_field(message, type == "shell" ? "op" : "cmd") : std::string();
  // The refusal is filled in before the checks, so each early return already carries it, and the
  // caller gets the same wording as for a command that does not exist. It is cleared once the
  // request is accepted.
  d.refusal = command_not_found(name);
  // An empty expected key has to be refused separately: a message without a key field reads as "",
  // which equal_keys would find equal to it.
  if (!is_object || !equal_keys(string_field(message, kKeyField), expected_key) ||
      expected_key.empty()) {
    d.log_reason = "not from the window's top-level page";
    return d;
  }
  if (!is_app_page(page_uri)) {
    d.log_reason = "page is not at the app's origin: " + std::string(page_uri);
    return d;
  }
  if (type != "invoke" && type != "shell") {
    d.log_reason = "unknown message type \"" + type + "\"";
    return d;
  }
  BridgeRequest r;
  r.kind = type == "shell" ? BridgeRequest::Kind::Shell : BridgeRequest::Kind::Invoke;
  r.name = name;
  // Absent or null arguments leave the default empty object. Other types are passed on unchanged.
  if (auto it = message.find("args"); it != message.end() && !it->is_null()) r.args = *it;
  decode_byte_arguments(r.args);
  d.request = std::move(r);
  d.refusal.clear();
  return d;
}

BridgeDecision read_body_invoke(std::string_view uri, std::string_view origin,
                                std::string_view key, std::vector<std::uint8_t> body,
                                std::string_view page_uri, std::string_view expected_key) {
  BridgeDecision refused;
  const auto refuse = [&](std::string name, std::string reason) {
    refused.refusal = command_not_found(name);
    refused.log_reason = std::move(reason);
    return refused;
  };
  // The '?' belongs to the prefix, so a longer path such as "/__kivo/invoke2" does not match.
  const std::string prefix = std::string(kAppOrigin) + std::string(kBodyInvokePath) + "?";
  if (uri.substr(0, prefix.size()) != prefix) return refuse("", "not a command address");
  std::string query(uri.substr(prefix.size()));
  // The fragment is cut off first; otherwise it would become part of the last parameter's value.
  if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
  GHashTable* params = g_uri_parse_params(query.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr);
  // Returns a copy, because the strings belong to the table that is released below. An absent
  // parameter gives nullopt, which stays distinct from an empty one.
  const auto param = [&](const char* name) {
    const auto* v = params ? static_cast<const char*>(g_hash_table_lookup(params, name)) : nullptr;
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto cmd = param("cmd");
  const auto bytes_name = param("bytes");
  const auto args_text = param("args");
  const auto chain = param("chain");
  const auto seq = param("seq");
  if (params) g_hash_table_unref(params);

  const std::string name = cmd.value_or("");
  // WebKit leaves the Origin header out of the page's own requests; one from
  // anywhere else names its origin.
  if (!origin.empty() && origin != kAppOrigin) return refuse(name, "request from origin \"" + std::string(origin) + "\"");
  // With exceptions turned off, malformed JSON yields a discarded value. That is not an object, so
  // the next check refuses it along with arrays and plain values.
  Json args = args_text ? Json::parse(*args_text, nullptr, false) : Json::object();
  if (!cmd || !bytes_name || bytes_name->empty() || !args.is_object())
    return refuse(name, "malformed command address");
  std::optional<CallOrder> order;
  if (chain || seq) {
    // At most 18 digits keeps std::stoull in range: the largest value is 999999999999999999, well
    // below the 64-bit limit. The digits-only test also rules out signs and spaces, which stoull
    // would accept.
    const bool number = seq && !seq->empty() && seq->size() <= 18 &&
                        seq->find_first_not_of("0123456789") == std::string::npos;
    // Chain and number go together: giving one without the other is malformed, while giving
    // neither means the call has no place in a chain.
    if (!chain || chain->empty() || chain->size() > 64 || !number)
      return refuse(name, "malformed call order");
    order = CallOrder{*chain, std::stoull(*seq)};
  }
  const Json message{{"type", "invoke"},
                     {"cmd", name},
                     {"args", std::move(args)},
                     {std::string(kKeyField), std::string(key)}};
  BridgeDecision d = read_bridge_message(message, page_uri, expected_key);
  // Added after the checks, so the body is never copied.
  if (d.request) d.request->args[*bytes_name] = Json::binary(std::move(body));
  // The order is set even when the sender checks refused the call, so the caller should test
  // `request` and not `order`.
  d.order = std::move(order);
  return d;
}

// Splits at the first colon, so "a:b:c" asks for operation "b:c" of plugin "a". A name without a
// colon is refused without asking the permission table.
std::optional<std::string> shell_op_refusal(std::string_view label, std::string_view op) {
  const auto colon = op.find(':');
  const bool allowed = colon != std::string_view::npos &&
                       config::window_may_call(label, op.substr(0, colon), op.substr(colon + 1));
  if (allowed) return std::nullopt;
  return std::string(op) + " not allowed on window " + std::string(label);
}

std::string new_sender_key() {
  unsigned char bytes[16];
  // getrandom may deliver fewer bytes than asked for or be interrupted, so the loop continues from
  // `got` until all 16 are there.
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  // Two hex digits and the terminating zero that snprintf writes.
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  return hex;
}

std::string script_json(const Json& value) {
  // ASCII output escapes U+2028 and U+2029, which older JavaScript engines treat as line ends
  // inside string literals. The replace handler keeps dump() from throwing on invalid UTF-8.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// Values enter the script through script_json, so quotes and backslashes in them cannot end a
// literal. kKeyField is the exception: it is inserted unquoted as a property name and must stay a
// valid JavaScript identifier. The wrapper adds the key to a copy of the message, last, so it
// overrides a field of that name set by the page. `send` is bound before the page's scripts run.
// Each listen() call makes its own entry, so one callback registered twice runs twice, and
// dispatch walks a copy, so listeners may unsubscribe while it runs.
std::string bridge_page_script(std::string_view label, std::string_view key,
                               std::string_view api_base_url) {
  // Runs at document start in the top frame only; sub-frames never learn the key.
  return "(function(){\n"
         "  var label = " + script_json(std::string(label)) + ";\n"
         "  var key = " + script_json(std::string(key)) + ";\n"
         "  var listeners = new Map();\n"
         "  var handler = window.webkit && window.webkit.messageHandlers &&\n"
         "    window.webkit.messageHandlers.kivo;\n"
         "  if (handler) {\n"
         "    var post = handler.postMessage;\n"
         "    handler.postMessage = function(message) {\n"
         "      var m = Object.assign({}, message, {" + std::string(kKeyField) + ": key});\n"
         "      return post.call(handler, m).then(function(r) {\n"
         "        if (r && r.ok === true) return r.value;\n"
         "        return Promise.reject(r && typeof r.error === 'string' ? r.error : 'bridge error');\n"
         "      });\n"
         "    };\n"
         "  }\n"
         "  var send = window.fetch.bind(window);\n"
         "  window.__KIVO__ = Object.freeze({\n"
         "    label: label,\n"
         "    invokeBytes: function(cmd, args, name, bytes, order) {\n"
         "      var address = " + script_json(std::string(kAppOrigin) + std::string(kBodyInvokePath)) +
         " + '?cmd=' + encodeURIComponent(cmd) +\n"
         "        '&bytes=' + encodeURIComponent(name) + '&args=' + encodeURIComponent(JSON.stringify(args || {})) +\n"
         "        (order ? '&chain=' + encodeURIComponent(order.chain) + '&seq=' + encodeURIComponent(order.seq) : '');\n"
         "      var headers = {};\n"
         "      headers[" + script_json(std::string(kBodyKeyHeader)) + "] = key;\n"
         "      return send(address, {method: 'POST', headers: headers, body: bytes, cache: 'no-store'})\n"
         "        .then(function(r) { return r.json(); }, function(e) {\n"
         "          return Promise.reject(String(e && e.message || e));\n"
         "        })\n"
         "        .then(function(r) {\n"
         "          if (r && r.ok === true) return r.value;\n"
         "          return Promise.reject(r && typeof r.error === 'string' ? r.error : 'bridge error');\n"
         "        });\n"
         "    },\n"
         "    apiBaseUrl: " + script_json(std::string(api_base_url)) + ",\n"
         "    listen: function(event, callback) {\n"
         "      if (!listeners.has(event)) listeners.set(event, new Set());\n"
         "      var entry = function(payload) { callback(payload); };\n"
         "      listeners.get(event).add(entry);\n"
         "      return function() { var s = listeners.get(event); if (s) s.delete(entry); };\n"
         "    },\n"
         "    dispatch: function(event, payload) {\n"
         "      var s = listeners.get(event);\n"
         "      if (!s) return;\n"
         "      Array.from(s).forEach(function(cb) {\n"
         "        try { cb(payload); } catch (e) { console.error('[kivo] listener of ' + event + ' failed:', e); }\n"
         "      });\n"
         "    }\n"
         "  });\n"
         "})();\n";
}

std::string event_delivery_script(std::string_view event, const Json& payload) {
  // The guard makes delivery do nothing in a document where the bridge script has not run.
  return "window.__KIVO__ && window.__KIVO__.dispatch(" + script_json(std::string(event)) + ", " +
         script_json(payload) + ");";
}

Json reply_success(const Json& value) { return Json{{"ok", true}, {"value", value}}; }
Json reply_failure(std::string_view error) {
  return Json{{"ok", false}, {"error", std::string(error)}};
}

}  // namespace kivo
