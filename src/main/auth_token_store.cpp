/*
 * Saves, loads and clears the login record as a byte blob in the platform's credential store.
 * Saving serializes the payload before touching the store, and loading checks UTF-8, parses the
 * record and returns it in its written form. Failures come back as text that names the failing
 * step.
 */
#include "main/auth_token_store.h"

#include <variant>

#include "core/text_codec.h"
#include "platform/credential_store.h"

namespace kivo {

using platform::SystemError;

Status save_auth_token(const AuthTokenPayload& payload) {
  std::string error;
  const auto text = write_auth_token(payload, error);
  // Returning before the write means that a payload that cannot be serialized leaves the stored
  // record untouched.
  if (!text) return Status::fail("Failed to serialize auth token payload: " + error);
  const platform::Credential credential{std::string(kAuthTokenTarget),
                                        std::string(kAuthTokenUser),
                                        std::vector<std::uint8_t>(text->begin(), text->end())};
  if (auto failure = platform::credential_store()->write(credential))
    return Status::fail("Saving auth token to Windows Credential Manager failed: " +
                        failure->text());
  return Status::success();
}

Outcome<Json> load_auth_token() {
  auto read = platform::credential_store()->read(kAuthTokenTarget);
  if (const auto* failure = std::get_if<SystemError>(&read)) {
    // A missing credential is a normal state, so it becomes JSON null rather than a failure.
    if (failure->code == platform::kENotFound) return Json(nullptr);
    return Outcome<Json>::fail("Loading auth token from Windows Credential Manager failed: " +
                               failure->text());
  }
  const auto& blob = std::get<std::vector<std::uint8_t>>(read);
  // Encoding is checked before parsing, so bad bytes are reported as a decoding failure and not as
  // a JSON fault.
  if (auto bad = check_utf8(blob))
    return Outcome<Json>::fail("Failed to decode auth token payload: " + bad->message());
  std::string reason;
  // The view points into `blob`, which belongs to `read`; both live until the function returns.
  const auto payload =
      parse_auth_token(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()),
                       reason);
  if (!payload) return Outcome<Json>::fail("Failed to parse auth token payload: " + reason);
  return payload->to_json();
}

Status clear_auth_token() {
  if (auto failure = platform::credential_store()->remove(kAuthTokenTarget);
      failure && failure->code != platform::kENotFound)
    return Status::fail("Clearing auth token from Windows Credential Manager failed: " +
                        failure->text());
  return Status::success();
}

}  // namespace kivo
