/*
 * Computes SHA-256 through OpenSSL's digest interface, either over a file named by path or over
 * pieces fed as they come. Both routes go through Sha256Stream: construction starts the digest,
 * add and add_file_start extend it in byte order, and finish closes it and yields hexadecimal
 * text. Nothing may be fed after finish.
 */
#include "commands/file_hash.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kivo {

// Defined here so that the header needs no OpenSSL types; the deleter frees the digest context
// with its owner.
struct Sha256Stream::Context {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

Sha256Stream::Sha256Stream() : ctx_(std::make_unique<Context>()) {
  EVP_DigestInit_ex(ctx_->md.get(), EVP_sha256(), nullptr);
}
// The destructor and moves are defaulted here because unique_ptr needs the complete Context to
// delete it.
Sha256Stream::~Sha256Stream() = default;
// A moved-from stream holds no context and must not be fed or finished.
Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;

void Sha256Stream::add(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_->md.get(), data, size); }

// Uses pread, so the descriptor's own offset stays where a writer left it. On false, the bytes
// read so far are already in the digest, so the stream no longer matches a known prefix.
bool Sha256Stream::add_file_start(int fd, std::uint64_t length) {
  // Memory stays fixed whatever the file's size.
  unsigned char buf[1 << 16];
  std::uint64_t at = 0;
  while (at < length) {
    // For a length of 100000 the reads ask for 65536 and then 34464 bytes, never past the
    // requested prefix.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, length - at));
    const ssize_t n = ::pread(fd, buf, want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    add(buf, static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string Sha256Stream::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx_->md.get(), digest, &len);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: byte 0xA7 becomes "a7".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

Outcome<std::string> calculate_sha256(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return Outcome<std::string>::fail("Failed to open file: " +
                                      std::generic_category().message(errno));
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Sha256Stream sha;

  // Memory stays fixed whatever the package's size.
  unsigned char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may change errno.
      const int err = errno;
      ::close(fd);
      return Outcome<std::string>::fail("Failed to read file: " +
                                        std::generic_category().message(err));
    }
    sha.add(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return sha.finish();
}

}  // namespace kivo
