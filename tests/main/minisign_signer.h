/*
 * Creates a throwaway Ed25519 key and writes real minisign key and signature texts, so tests can
 * check verification without a stored secret. The constructor makes the key and its id; the public
 * key and every signature carry that same id, which ties them together. Both signatures in a file
 * come from raw_sign.
 */
#pragma once
// Test-only minisign signer: a fresh Ed25519 key per object (never stored),
// writing the public key and signature files in minisign's formats.
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::test {

inline std::string base64(const std::uint8_t* data, std::size_t size) {
  // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes but does
  // not count. 42 bytes need 57, and the resize leaves 56.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(size));
  out.resize(std::size_t(n));
  return out;
}
inline std::string base64(std::string_view text) {
  return base64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

class MinisignSigner {
 public:
  explicit MinisignSigner(std::uint8_t id_seed = 1) : key_(nullptr, EVP_PKEY_free) {
    EVP_PKEY* k = nullptr;
    auto* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    key_.reset(k);
    // Seed 1 gives the bytes 17 to 24, seed 2 gives 34 to 41. Signers with equal seeds share an id
    // but not a key.
    for (std::size_t i = 0; i < id_.size(); ++i) id_[i] = std::uint8_t(id_seed * 17 + i);
  }

  // The key file's text, and the configured form of it (that text in Base64).
  std::string public_key_text() const {
    std::array<std::uint8_t, 32> pub{};
    std::size_t len = pub.size();
    EVP_PKEY_get_raw_public_key(key_.get(), pub.data(), &len);
    // Two letters, 8 id bytes and 32 key bytes: 42 in all.
    std::vector<std::uint8_t> raw{'E', 'd'};
    raw.insert(raw.end(), id_.begin(), id_.end());
    raw.insert(raw.end(), pub.begin(), pub.end());
    return "untrusted comment: minisign public key\n" + base64(raw.data(), raw.size()) + "\n";
  }
  std::string configured_key() const { return base64(public_key_text()); }

  // A signature file over `data` (prehashed with BLAKE2b-512, as minisign does).
  std::string sign(std::string_view data, std::string_view comment = "timestamp:0") const {
    std::array<std::uint8_t, 64> hash{};
    unsigned int hlen = 0;
    EVP_Digest(data.data(), data.size(), hash.data(), &hlen, EVP_blake2b512(), nullptr);
    const auto sig = raw_sign(hash.data(), hlen);
    // Capital D marks a signature over the hash; the key itself is marked "Ed".
    std::vector<std::uint8_t> line{'E', 'D'};
    line.insert(line.end(), id_.begin(), id_.end());
    line.insert(line.end(), sig.begin(), sig.end());
    // The second signature covers the first one's 64 bytes and then the comment without its label,
    // so changing either breaks it.
    std::vector<std::uint8_t> global(sig.begin(), sig.end());
    global.insert(global.end(), comment.begin(), comment.end());
    const auto gsig = raw_sign(global.data(), global.size());
    return "untrusted comment: signature from minisign secret key\n" +
           base64(line.data(), line.size()) + "\ntrusted comment: " + std::string(comment) +
           "\n" + base64(gsig.data(), gsig.size()) + "\n";
  }

 private:
  std::array<std::uint8_t, 64> raw_sign(const std::uint8_t* data, std::size_t size) const {
    std::array<std::uint8_t, 64> sig{};
    std::size_t len = sig.size();
    auto* ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, hence the null arguments, and signs in a single call.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_.get());
    EVP_DigestSign(ctx, sig.data(), &len, data, size);
    EVP_MD_CTX_free(ctx);
    return sig;
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  std::array<std::uint8_t, 8> id_{};
};

}  // namespace kivo::test
