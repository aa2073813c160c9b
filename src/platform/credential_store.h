#pragma once
// The user's credential store, with the semantics of the Windows generic
// credentials the session commands were written against: one blob per
// target name, written whole, read whole, deleted by target. On Linux the
// store is the Secret Service (libsecret); tests may install a fake.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/system_error.h"

namespace kivo::platform {

struct Credential {
  std::string target;  // the lookup key
  std::string user;
  std::vector<std::uint8_t> blob;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Stores the credential, replacing one of the same target.
  virtual std::optional<SystemError> write(const Credential& credential) = 0;

  // The blob of the target's credential; a missing one is the error kENotFound.
  virtual std::variant<std::vector<std::uint8_t>, SystemError> read(std::string_view target) = 0;

  // Deletes the target's credential; a missing one is the error kENotFound.
  virtual std::optional<SystemError> remove(std::string_view target) = 0;
};

// The process-wide store: the one installed last, else the Secret Service.
std::shared_ptr<CredentialStore> credential_store();

// Replaces the process-wide store (tests); nullptr goes back to the default.
void install_credential_store(std::shared_ptr<CredentialStore> store);

// The Secret Service store (src/platform/linux/secret_service_store.cpp).
std::shared_ptr<CredentialStore> make_secret_service_store();

}  // namespace kivo::platform
