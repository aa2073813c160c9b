#pragma once
// The login record in the user's credential store: one credential under a
// fixed target name, so at most one record is stored. Nothing here is
// logged: the record holds the access token.
#include <string_view>

#include "main/auth_token.h"
#include "core/reply.h"

namespace kivo {

inline constexpr std::string_view kAuthTokenTarget = "com.kivo.manager.auth-token";
inline constexpr std::string_view kAuthTokenUser = "kivo-auth-token";

// Stores the record, replacing an earlier one; a failed save keeps it.
Status save_auth_token(const AuthTokenPayload& payload);

// The stored record in its written form, or null when none is stored.
Outcome<Json> load_auth_token();

// Removes the record; nothing stored is a success too.
Status clear_auth_token();

}  // namespace kivo
