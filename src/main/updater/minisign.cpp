/*
 * Parses minisign keys and signatures and checks a file against them. Text is split into lines,
 * the Base64 lines are decoded, and the fixed byte layouts are cut into the structs; the
 * parse_encoded_ functions first remove one more Base64 layer. Parsing checks form only: no
 * cryptographic check happens until verify_file, which takes a parsed key and signature. Parsers
 * report failure as nullopt plus an error text, whereas verify_file returns the error itself,
 * empty on success.
 */
#include "main/updater/minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "commands/base64_strict.h"

namespace kivo::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// The views point into `text`, which must outlive them. A final newline adds no empty line and a
// CR at a line's end is dropped: "a\r\nb\n" gives "a" and "b", while "a\n\n" gives "a" and an
// empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool decode(std::string_view text, std::vector<std::uint8_t>& out, std::string& error,
            std::string_view what) {
  std::string reason;
  if (!decode_base64_strict(text, out, reason)) {
    error = std::string(what) + " is not valid Base64: " + reason;
    return false;
  }
  return true;
}

// Does no bounds check: `from` must hold at least offset + N bytes, which the callers ensure by
// testing the exact decoded length first.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& to, const std::vector<std::uint8_t>& from,
               std::size_t offset) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

bool ed25519_verify(const std::array<std::uint8_t, 32>& key,
                    const std::array<std::uint8_t, 64>& signature, const std::uint8_t* data,
                    std::size_t size) {
  PkeyPtr pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
               EVP_PKEY_free);
  MdCtxPtr ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!pkey || !ctx) return false;
  // Ed25519 does its own hashing, so OpenSSL wants a null digest here and the whole message in a
  // single call.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data, size) == 1;
}

// The bytes the file signature covers: the file itself, or its BLAKE2b-512
// hash. Empty `error` on success.
std::vector<std::uint8_t> signed_message(const std::filesystem::path& file, bool prehashed,
                                         std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::vector<std::uint8_t> out;
  MdCtxPtr ctx(prehashed ? EVP_MD_CTX_new() : nullptr, EVP_MD_CTX_free);
  if (prehashed && (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1)) {
    error = "BLAKE2b-512 is not available";
    return {};
  }
  std::vector<char> buf(1 << 16);
  // The last short read sets eofbit and failbit but still delivers bytes, so the count decides,
  // not the stream state: a 70000-byte file arrives as 65536 and then 4464 bytes.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) break;
    if (prehashed)
      EVP_DigestUpdate(ctx.get(), buf.data(), n);
    else
      out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Reaching the end also sets failbit, so badbit is what tells a read error from a normal finish.
  if (in.bad()) {
    error = "cannot read " + file.string();
    return {};
  }
  if (prehashed) {
    // The final call needs room for the largest digest; `len` then cuts the buffer to the bytes
    // written, 64 for BLAKE2b-512.
    out.resize(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), out.data(), &len);
    out.resize(len);
  }
  return out;
}

}  // namespace

std::string key_id_text(const KeyId& id) {
  std::string text;
  char hex[3];
  // Walks from the last byte to the first: an id stored as 01 02 03 04 05 06 07 08 prints as
  // "0807060504030201".
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    std::snprintf(hex, sizeof hex, "%02X", *it);
    text += hex;
  }
  return text;
}

std::optional<MinisignPublicKey> parse_public_key(std::string_view text, std::string& error) {
  auto lines = split_lines(text);
  if (!lines.empty() && lines.front().starts_with(kUntrusted)) lines.erase(lines.begin());
  if (lines.empty() || lines.front().empty()) {
    error = "the public key is empty";
    return std::nullopt;
  }
  // Blank lines may follow the key line, but further text is refused, so a file with two keys does
  // not quietly yield the first.
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) {
      error = "the public key has extra lines";
      return std::nullopt;
    }
  std::vector<std::uint8_t> raw;
  if (!decode(lines.front(), raw, error, "the public key")) return std::nullopt;
  // Two algorithm bytes, an 8-byte key id and a 32-byte key make 42, hence the offsets 2 and 10
  // below.
  if (raw.size() != 42 || raw[0] != 'E' || raw[1] != 'd') {
    error = "not a minisign Ed25519 public key";
    return std::nullopt;
  }
  MinisignPublicKey key;
  copy_into(key.key_id, raw, 2);
  copy_into(key.key, raw, 10);
  return key;
}

std::optional<MinisignPublicKey> parse_encoded_public_key(std::string_view base64_text,
                                                         std::string& error) {
  std::vector<std::uint8_t> raw;
  if (!decode(base64_text, raw, error, "the configured public key")) return std::nullopt;
  // `raw` only has to live through this call, because the parsed key holds copies of its bytes.
  return parse_public_key(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()),
                          error);
}

std::optional<MinisignSignature> parse_signature(std::string_view text, std::string& error) {
  auto lines = split_lines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    error = "not a minisign signature";
    return std::nullopt;
  }
  std::vector<std::uint8_t> raw;
  if (!decode(lines[1], raw, error, "the signature")) return std::nullopt;
  // Two algorithm bytes, an 8-byte key id and a 64-byte signature make 74. The second letter later
  // decides whether the file or its hash is verified.
  if (raw.size() != 74 || raw[0] != 'E' || (raw[1] != 'd' && raw[1] != 'D')) {
    error = "not a minisign Ed25519 signature";
    return std::nullopt;
  }
  MinisignSignature sig;
  sig.prehashed = raw[1] == 'D';
  copy_into(sig.key_id, raw, 2);
  copy_into(sig.signature, raw, 10);
  // Stored without its prefix, because the global signature covers just the text after it.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::vector<std::uint8_t> global;
  if (!decode(lines[3], global, error, "the global signature")) return std::nullopt;
  if (global.size() != 64) {
    error = "the global signature has the wrong length";
    return std::nullopt;
  }
  copy_into(sig.global_signature, global, 0);
  return sig;
}

std::optional<MinisignSignature> parse_encoded_signature(std::string_view base64_text,
                                                         std::string& error) {
  std::vector<std::uint8_t> raw;
  if (!decode(base64_text, raw, error, "the signature")) return std::nullopt;
  return parse_signature(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()),
                         error);
}

std::string verify_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                        const std::filesystem::path& file) {
  // Comparing the ids first reports a wrong key as such, instead of as a file that does not match.
  if (signature.key_id != key.key_id)
    return "the signature was made with another key (key id " + key_id_text(signature.key_id) +
           ", expected " + key_id_text(key.key_id) + ")";
  std::string error;
  const auto message = signed_message(file, signature.prehashed, error);
  if (!error.empty()) return error;
  if (!ed25519_verify(key.key, signature.signature, message.data(), message.size()))
    return "the signature does not match the downloaded file";
  // The global signature covers the 64 signature bytes followed directly by the comment, which
  // ties the comment to this signature; a 20-byte comment gives an 84-byte message.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (!ed25519_verify(key.key, signature.global_signature, global.data(), global.size()))
    return "the signature's trusted comment does not verify";
  return {};
}

}  // namespace kivo::updater
