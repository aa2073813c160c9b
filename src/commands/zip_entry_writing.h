#pragma once
// Decoding the planned file entries of a package into their files, several
// entries at a time. The names, limits and folders are checked before (one
// entry after the other, in the archive's order); this part only turns each
// entry's bytes into its file, with the size cap and CRC-32 of the reader.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class ZipArchive;

struct PlannedFile {
  std::uint64_t index;  // the entry's place in the archive
  std::string target;
  std::uint64_t size;       // declared, as checked
  std::uint64_t comp_size;  // declared, as checked
  // false when a later entry writes the same file: then it is only decoded,
  // so its errors still count, and the later entry's bytes stay.
  bool keep = true;
};

struct EntryFailure {
  std::uint64_t index;
  std::string error;  // the whole error text of the extraction
};

// Writes every planned file; the failure of the lowest entry index, if any
// (what an extraction one entry after the other would have stopped at).
// `archive` serves the calling thread; helper threads read the package
// through their own archive of the same file, opened from `package_path`
// and checked to be the file `archive` reads.
std::optional<EntryFailure> write_planned_files(ZipArchive& archive, const std::string& package_path,
                                                std::vector<PlannedFile> files);

}  // namespace kivo
