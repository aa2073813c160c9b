#pragma once
// Strict extraction of a command's named arguments from its JSON object.
// Each argument kind is a small spec type with a key and a `read`; the
// wrapper reads them in table order and stops at the first failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"
#include "core/json.h"
#include "core/json_values.h"

namespace kivo {
namespace loopback {
class LoopbackState;
}

struct CommandCall {
  std::string name;
  Json args = Json::object();
  bool bytes_payload = false;  // the IPC call carried raw bytes, not JSON
  std::string window_label;    // the calling window
  std::uint64_t page = 0;      // the calling page (a new one with each load); 0: none
};

// Everything a wrapper may read from: the call and what the shell supplies.
struct CallContext {
  const CommandCall& call;
  App* app = nullptr;
  std::shared_ptr<loopback::LoopbackState> loopback;
  std::string error;  // set by the first argument that cannot be read
};

namespace args {

// Looks the key up; on absence or a bytes payload writes the error and
// returns nullptr.
const Json* lookup(CallContext& ctx, std::string_view key);
void set_error(CallContext& ctx, std::string_view key, std::string_view reason);

struct Text {
  std::string_view key;
  using type = std::string;
  std::optional<type> read(CallContext& ctx) const;
};
struct Bool {
  std::string_view key;
  using type = bool;
  std::optional<type> read(CallContext& ctx) const;
};
struct OptionalBool {
  std::string_view key;
  using type = std::optional<bool>;  // absent or null: no value
  std::optional<type> read(CallContext& ctx) const;
};
struct OptionalCount {
  std::string_view key;
  using type = std::optional<std::uint64_t>;  // absent or null: no value
  std::optional<type> read(CallContext& ctx) const;
};
struct OptionalText {
  std::string_view key;
  using type = std::string;  // absent or null: empty
  std::optional<type> read(CallContext& ctx) const;
};
struct Texts {
  std::string_view key;
  using type = std::vector<std::string>;
  std::optional<type> read(CallContext& ctx) const;
};
struct TextLists {
  std::string_view key;
  using type = std::vector<std::vector<std::string>>;
  std::optional<type> read(CallContext& ctx) const;
};
struct Bytes {
  std::string_view key;
  using type = std::vector<std::uint8_t>;
  std::optional<type> read(CallContext& ctx) const;
};

// A record read by T::from_json(const Json&, std::string& reason).
template <class T>
struct Record {
  std::string_view key;
  using type = T;
  std::optional<type> read(CallContext& ctx) const {
    const Json* v = lookup(ctx, key);
    if (!v) return std::nullopt;
    std::string reason;
    auto r = T::from_json(*v, reason);
    if (!r) set_error(ctx, key, reason);
    return r;
  }
};

// A list of records, each read by T::from_json.
template <class T>
struct RecordList {
  std::string_view key;
  using type = std::vector<T>;
  std::optional<type> read(CallContext& ctx) const {
    const Json* v = lookup(ctx, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) {
      set_error(ctx, key, invalid_type(*v, "a sequence"));
      return std::nullopt;
    }
    type out;
    for (const auto& e : *v) {
      std::string reason;
      auto r = T::from_json(e, reason);
      if (!r) {
        set_error(ctx, key, reason);
        return std::nullopt;
      }
      out.push_back(std::move(*r));
    }
    return out;
  }
};

// Supplied by the shell; never fails.
struct AppHandle {
  using type = std::reference_wrapper<App>;
  std::optional<type> read(CallContext& ctx) const { return std::ref(*ctx.app); }
};
// The calling page, for what a page holds until it goes away.
struct Page {
  using type = std::uint64_t;
  std::optional<type> read(CallContext& ctx) const { return ctx.call.page; }
};
struct Loopback {
  using type = std::shared_ptr<loopback::LoopbackState>;
  std::optional<type> read(CallContext& ctx) const { return ctx.loopback; }
};

}  // namespace args
}  // namespace kivo
