#pragma once
// Reading package archives: the central directory's records before any data,
// and each entry's decompressed bytes. libzip finds the entries and decodes
// bzip2; stored, deflate and Zstandard entries are read raw through libzip and
// decoded here (zip_decoders.h) with our own CRC-32 check. Every stream stops
// with an error as soon as it yields more than the entry's declared size, so
// a lying header cannot fill the disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/zip_central_directory.h"

struct zip;
struct zip_file;

namespace kivo {

// One entry as the central directory records it.
struct ZipEntryRecord {
  std::string name;  // UTF-8 flag set: as stored; otherwise decoded from cp437
  bool name_has_nul = false;
  std::uint64_t size = 0;       // declared uncompressed size
  std::uint64_t comp_size = 0;  // declared compressed size
};

// The decompressed content of one entry.
class ZipEntryStream {
 public:
  virtual ~ZipEntryStream() = default;
  // Fills up to `capacity` bytes; returns the count, 0 at the end, or -1 with
  // error() set (checksum, size or decompression failures).
  virtual std::ptrdiff_t read(char* buffer, std::size_t capacity) = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

class ZipArchive {
 public:
  // Takes ownership of `fd` (closed on failure too). On failure returns
  // nullptr with the reader's error text.
  static std::unique_ptr<ZipArchive> open(int fd, std::string& error);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  std::uint64_t entry_count() const { return count_; }

  // Fails (nullptr, error text) for encrypted entries and methods other than
  // stored, deflate, bzip2 and Zstandard.
  std::unique_ptr<ZipEntryStream> open_entry(std::uint64_t index, std::string& error);

  ZipEntryRecord record(std::uint64_t index);

  // Whether both read the same file, unchanged in between as far as its
  // size and modification time tell.
  bool same_file_as(const ZipArchive& other) const { return file_ == other.file_; }

 private:
  struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0, modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  ZipArchive(::zip* za, int fd, FileIdentity file);
  void load_raw_names();

  ::zip* za_;
  int fd_;  // a duplicate kept for reading the raw central directory
  FileIdentity file_;
  std::uint64_t count_;
  bool raw_loaded_ = false;
  std::vector<CentralDirectoryName> raw_names_;  // empty when the directory could not be parsed
};

}  // namespace kivo
