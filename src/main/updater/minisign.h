#pragma once
// Minisign public keys and signatures (Ed25519), verified with OpenSSL.
// Both signature algorithms are accepted: "Ed" signs the file itself, "ED"
// signs its BLAKE2b-512 hash (the default of current minisign). The trusted
// comment is covered by the global signature and is checked too.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers the file's BLAKE2b-512 hash
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The key id as minisign prints it (the 8 bytes read as a little-endian
// number, in upper-case hexadecimal).
std::string key_id_text(const KeyId& id);

// A public key file's text ("untrusted comment: ...\n<base64>\n") or its
// Base64 line alone. nullopt with `error` filled when malformed.
std::optional<MinisignPublicKey> parse_public_key(std::string_view text, std::string& error);

// The configured form of a public key: the key file's text, Base64-encoded.
std::optional<MinisignPublicKey> parse_encoded_public_key(std::string_view base64_text,
                                                         std::string& error);

// A signature file's text (four lines: untrusted comment, signature, trusted
// comment, global signature).
std::optional<MinisignSignature> parse_signature(std::string_view text, std::string& error);

// The signature file's text, Base64-encoded, as release manifests carry it.
std::optional<MinisignSignature> parse_encoded_signature(std::string_view base64_text,
                                                         std::string& error);

// Checks that `file` was signed by `key`: the key ids match, the signature
// covers the file's bytes and the global signature covers the trusted
// comment. Empty on success, else the reason.
std::string verify_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                        const std::filesystem::path& file);

}  // namespace kivo::updater
