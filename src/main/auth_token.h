#pragma once
// The login record the page keeps across program starts: the access token,
// its expiry in milliseconds since 1970, and the last user record it got.
// The native side stores and returns it; it never looks inside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace kivo {

struct AuthTokenPayload {
  std::string token;
  std::int64_t expires_at = 0;
  Json cached_user;  // null when there is none

  // Reads the record from a command argument: an object with a string
  // `token`, an integer `expiresAt` in the signed 64-bit range and any
  // `cachedUser`; other keys are dropped. `reason` names the first fault.
  static std::optional<AuthTokenPayload> from_json(const Json& v, std::string& reason);

  // The stored and replied form: keys `token`, `expiresAt`, `cachedUser` in
  // that order, the members of every object inside `cachedUser` sorted.
  Json to_json() const;
};

// Reads stored text as one JSON document holding the record. Unlike an
// argument, the text can name a field twice, which is refused. `reason`
// ends with the line and column of the fault.
std::optional<AuthTokenPayload> parse_auth_token(std::string_view text, std::string& reason);

// Compact JSON of the record; nullopt with `error` when it cannot be
// written (a text that is not UTF-8).
std::optional<std::string> write_auth_token(const AuthTokenPayload& payload, std::string& error);

}  // namespace kivo
