#pragma once
// An in-memory credential store for tests: behaves like the real one, and
// can be told to refuse the way a real store does (access denied, a blob
// over the size limit).
#include <map>
#include <optional>
#include <string>

#include "platform/credential_store.h"

namespace kivo::test {

class MemoryCredentialStore : public platform::CredentialStore {
 public:
  // Refuse every operation with access denied.
  bool deny = false;
  // Refuse writes of blobs larger than this (the Windows limit is 2560).
  std::size_t max_blob = SIZE_MAX;

  std::optional<platform::SystemError> write(const platform::Credential& c) override {
    if (deny) return denied();
    if (c.blob.size() > max_blob)
      return platform::SystemError{platform::kEInvalidArg, "The parameter is incorrect."};
    items[c.target] = c;
    return std::nullopt;
  }
  std::variant<std::vector<std::uint8_t>, platform::SystemError> read(
      std::string_view target) override {
    if (deny) return denied();
    auto it = items.find(std::string(target));
    if (it == items.end()) return not_found();
    return it->second.blob;
  }
  std::optional<platform::SystemError> remove(std::string_view target) override {
    if (deny) return denied();
    if (items.erase(std::string(target)) == 0) return not_found();
    return std::nullopt;
  }

  // What another program could have left under a target.
  void put_raw(const std::string& target, const std::string& bytes) {
    items[target] = {target, "other", std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
  }
  std::string blob_text(const std::string& target) const {
    const auto& b = items.at(target).blob;
    return std::string(b.begin(), b.end());
  }

  std::map<std::string, platform::Credential> items;

 private:
  static platform::SystemError denied() {
    return {platform::kEAccessDenied, "Access is denied."};
  }
  static platform::SystemError not_found() { return {platform::kENotFound, "Element not found."}; }
};

}  // namespace kivo::test
