#pragma once
// The page-to-native bridge's rules that need no display: who may call,
// what a message asks for, and the scripts the shell puts into each page.
// The protocol is described in docs/ipc.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "core/json.h"

namespace kivo {

inline constexpr std::string_view kAppScheme = "kivo";
inline constexpr std::string_view kAppOrigin = "kivo://localhost";

// True for an address of a page of this app ("kivo://localhost/...").
bool is_app_page(std::string_view uri);

// The address of an app page from what the page asks to open: a relative
// address ("index.html?window=archive") or one under the app's origin.
std::optional<std::string> app_page_url(std::string_view url);

struct BridgeRequest {
  enum class Kind { Invoke, Shell };
  Kind kind = Kind::Invoke;
  std::string name;  // command name, or "<plugin>:<operation>"
  Json args = Json::object();
};

// A body call's place in its page's numbered chain (see OrderedCalls).
struct CallOrder {
  std::string chain;
  std::uint64_t seq = 0;
};

struct BridgeDecision {
  std::optional<BridgeRequest> request;  // set when the call may go on
  std::string refusal;                   // the reply text when refused
  std::string log_reason;                // why, for the log
  std::optional<CallOrder> order;        // a body call's chain and number, when it has them
};

// Checks the sender (the window's key inside the message, the page's
// address) and reads the message. `expected_key` is the window's private key.
BridgeDecision read_bridge_message(const Json& message, std::string_view page_uri,
                                   std::string_view expected_key);

// A command call whose one byte argument is the body of a POST to the app's
// own scheme (large byte arguments skip the message's JSON): the address
// kivo://localhost/__kivo/invoke?cmd=<name>&bytes=<argument>&args=<JSON>
// names the command, the byte argument and the other arguments; a call that
// must run in turn adds &chain=<id>&seq=<number from 0>. The same
// sender checks as a message apply: the window's key in the key header, the
// window's page at the app, and an Origin header, when there is one, at the
// app's origin (`origin` empty: none).
inline constexpr std::string_view kBodyInvokePath = "/__kivo/invoke";
inline constexpr std::string_view kBodyKeyHeader = "X-Kivo-Key";
BridgeDecision read_body_invoke(std::string_view uri, std::string_view origin,
                                std::string_view key, std::vector<std::uint8_t> body,
                                std::string_view page_uri, std::string_view expected_key);

// Nothing when `label` may call the shell operation `op`, else the refusal.
std::optional<std::string> shell_op_refusal(std::string_view label, std::string_view op);

// A fresh private key for a window (hex of 16 random bytes).
std::string new_sender_key();

// The script injected into a window's top frame before the page's own. It
// also hands the page the API origin, so the page talks to the same server
// the security policy allows.
std::string bridge_page_script(std::string_view label, std::string_view key,
                               std::string_view api_base_url);

// The script that hands an event to a page's listeners.
std::string event_delivery_script(std::string_view event, const Json& payload);

// The reply envelopes the injected wrapper unpacks.
Json reply_success(const Json& value);
Json reply_failure(std::string_view error);

// JSON text safe to embed in a script (ASCII only, bad UTF-8 replaced).
std::string script_json(const Json& value);

}  // namespace kivo
