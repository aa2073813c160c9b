#pragma once
// Decoders from an entry's stored bytes to its content, for the methods read
// here rather than through libzip: large input and output chunks keep the
// common methods as fast as a dedicated extractor.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kivo {

class ZipDecoder {
 public:
  virtual ~ZipDecoder() = default;
  // Decodes from `in` (advanced past what was consumed) into `out`; returns
  // the bytes produced, or -1 with `error` set.
  virtual std::ptrdiff_t decode(const char*& in, std::size_t& in_size, char* out,
                                std::size_t out_size, std::string& error) = 0;
  // The encoded data announced its own end; input after it is ignored.
  virtual bool ended() const { return false; }
  // Whether the input so far forms whole encoded data (checked at its end).
  virtual bool complete() const { return true; }
};

// Stored (0), deflate (8) and Zstandard (93); nullptr for other methods.
std::unique_ptr<ZipDecoder> make_zip_decoder(std::int32_t method);

}  // namespace kivo
