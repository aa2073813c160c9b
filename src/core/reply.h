#pragma once
// A command answers once: one JSON value, or one error text.
#include <string>
#include <utility>

#include "core/json.h"

namespace kivo {

struct Reply {
  bool ok = true;
  Json value;         // the success reply
  std::string error;  // the failure reply, unchanged

  static Reply success(Json v = nullptr) { return Reply{true, std::move(v), {}}; }
  static Reply failure(std::string e) { return Reply{false, nullptr, std::move(e)}; }
};

// What a body returns when it can fail: a value or an error text.
template <class T>
struct Outcome {
  bool ok;
  T value;
  std::string error;
  Outcome(T v) : ok(true), value(std::move(v)) {}  // NOLINT: implicit on purpose
  static Outcome fail(std::string e) {
    Outcome o{T{}};
    o.ok = false;
    o.error = std::move(e);
    return o;
  }
};

// A fallible body with no value (the reply is null on success).
struct Status {
  bool ok = true;
  std::string error;
  static Status success() { return {}; }
  static Status fail(std::string e) { return Status{false, std::move(e)}; }
};

}  // namespace kivo
