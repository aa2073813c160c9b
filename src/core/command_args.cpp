/*
 * Turns a named argument of a command call into a typed value, or leaves an error text in the
 * context. An empty outer optional means failure, so the optional kinds report a missing argument
 * as a nested empty optional or an empty string. Required kinds go through read_with, which chains
 * lookup, a converter and set_error. Optional kinds search the object themselves, since lookup
 * would turn absence into an error.
 */
#include "core/command_args.h"

namespace kivo {
namespace args {

// With the reason lookup gives, a missing "source" reads: invalid args `source` for command
// `rename_file`: command rename_file missing required key source.
void set_error(CallContext& ctx, std::string_view key, std::string_view reason) {
  ctx.error = "invalid args `" + std::string(key) + "` for command `" + ctx.call.name +
              "`: " + std::string(reason);
}

// The pointer leads into ctx.call.args, so it must not outlive the call. A key present with a null
// value counts as found and is left to the converter to judge; arguments that are not an object
// count as a missing key.
const Json* lookup(CallContext& ctx, std::string_view key) {
  if (ctx.call.bytes_payload) {
    set_error(ctx, key,
              "command " + ctx.call.name + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
    return nullptr;
  }
  const Json& a = ctx.call.args;
  if (a.is_object()) {
    auto it = a.find(std::string(key));
    if (it != a.end()) return &*it;
  }
  set_error(ctx, key, "command " + ctx.call.name + " missing required key " + std::string(key));
  return nullptr;
}

// The converter has to fill in the reason whenever it returns nothing, because that text becomes
// the reported error.
template <class T, class F>
static std::optional<T> read_with(CallContext& ctx, std::string_view key, F convert) {
  const Json* v = lookup(ctx, key);
  if (!v) return std::nullopt;
  std::string reason;
  std::optional<T> r = convert(*v, reason);
  if (!r) set_error(ctx, key, reason);
  return r;
}

std::optional<std::string> Text::read(CallContext& ctx) const {
  return read_with<std::string>(ctx, key, as_text);
}

std::optional<bool> Bool::read(CallContext& ctx) const {
  return read_with<bool>(ctx, key, as_bool);
}

std::optional<std::optional<bool>> OptionalBool::read(CallContext& ctx) const {
  if (ctx.call.bytes_payload) {
    // Called only for the error it writes; with a bytes payload it returns nullptr before looking
    // at any key.
    lookup(ctx, key);
    return std::nullopt;
  }
  const Json& a = ctx.call.args;
  // Built in place: a copied empty optional<bool> reads as uninitialised to GCC.
  const std::optional<std::optional<bool>> none_given(std::in_place, std::nullopt);
  if (!a.is_object()) return none_given;
  auto it = a.find(std::string(key));
  if (it == a.end() || it->is_null()) return none_given;
  std::string reason;
  auto b = as_bool(*it, reason);
  if (!b) {
    set_error(ctx, key, reason);
    return std::nullopt;
  }
  // The return adds the outer optional, so a given false stays distinct from both "not given" and
  // "failed".
  return std::optional<bool>(*b);
}

std::optional<std::optional<std::uint64_t>> OptionalCount::read(CallContext& ctx) const {
  if (ctx.call.bytes_payload) {
    lookup(ctx, key);
    return std::nullopt;
  }
  const Json& a = ctx.call.args;
  const std::optional<std::optional<std::uint64_t>> none_given(std::in_place, std::nullopt);
  if (!a.is_object()) return none_given;
  auto it = a.find(std::string(key));
  if (it == a.end() || it->is_null()) return none_given;
  if (auto n = non_negative(*it)) return std::optional<std::uint64_t>(*n);
  // An integer that non_negative turns down is reported as a bad value, anything else, such as a
  // string, as a bad type.
  set_error(ctx, key, it->is_number_integer() ? "invalid value: " + describe_json_value(*it) + ", expected u64"
                                              : invalid_type(*it, "u64"));
  return std::nullopt;
}

std::optional<std::string> OptionalText::read(CallContext& ctx) const {
  if (ctx.call.bytes_payload) {
    lookup(ctx, key);
    return std::nullopt;
  }
  const Json& a = ctx.call.args;
  if (!a.is_object()) return std::string();
  auto it = a.find(std::string(key));
  if (it == a.end() || it->is_null()) return std::string();
  std::string reason;
  auto text = as_text(*it, reason);
  if (!text) set_error(ctx, key, reason);
  // After a failed conversion this is empty, which tells the caller to stop.
  return text;
}

std::optional<std::vector<std::string>> Texts::read(CallContext& ctx) const {
  return read_with<std::vector<std::string>>(ctx, key, as_texts);
}

std::optional<std::vector<std::vector<std::string>>> TextLists::read(CallContext& ctx) const {
  using T = std::vector<std::vector<std::string>>;
  return read_with<T>(ctx, key, [](const Json& v, std::string& reason) -> std::optional<T> {
    if (!v.is_array()) {
      reason = invalid_type(v, "a sequence");
      return std::nullopt;
    }
    T out;
    for (const auto& e : v) {
      auto list = as_texts(e, reason);
      // One bad inner list fails the whole argument, with the reason as_texts left.
      if (!list) return std::nullopt;
      out.push_back(std::move(*list));
    }
    return out;
  });
}

std::optional<std::vector<std::uint8_t>> Bytes::read(CallContext& ctx) const {
  using T = std::vector<std::uint8_t>;
  return read_with<T>(ctx, key, [](const Json& v, std::string& reason) -> std::optional<T> {
    // The bridge hands a page's Uint8Array over as binary.
    if (v.is_binary()) return T(v.get_binary().begin(), v.get_binary().end());
    if (!v.is_array()) {
      reason = invalid_type(v, "a sequence");
      return std::nullopt;
    }
    T out;
    out.reserve(v.size());
    for (const auto& e : v) {
      // The upper bound is tested here: 255 is stored, while 256 falls through to the integer
      // branch and is refused as a value, not as a type.
      if (auto n = non_negative(e); n && *n <= 255) {
        out.push_back(static_cast<std::uint8_t>(*n));
      } else if (e.is_number_integer()) {
        reason = "invalid value: " + describe_json_value(e) + ", expected u8";
        return std::nullopt;
      } else {
        reason = invalid_type(e, "u8");
        return std::nullopt;
      }
    }
    return out;
  });
}

}  // namespace args
}  // namespace kivo
