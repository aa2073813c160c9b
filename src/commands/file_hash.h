#pragma once
// SHA-256 of a file, streamed through a fixed buffer, and of bytes fed in
// pieces as they are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/reply.h"

namespace kivo {

// 64 lower-case hexadecimal digits.
Outcome<std::string> calculate_sha256(const std::string& path);

// A SHA-256 fed piece by piece.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(Sha256Stream&&) noexcept;
  Sha256Stream& operator=(Sha256Stream&&) noexcept;

  void add(const void* data, std::size_t size);
  // Reads the open file `fd` from its start for `length` bytes into the
  // digest; false when it holds fewer or cannot be read.
  bool add_file_start(int fd, std::uint64_t length);
  // 64 lower-case hexadecimal digits of what was fed; the stream ends.
  std::string finish();

 private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

}  // namespace kivo
