#include "commands/package_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands/data_root.h"
#include "commands/file_ops.h"
#include "commands/path_containment.h"
#include "core/path_text.h"
#include "commands/zip_entry_name.h"
#include "commands/zip_entry_writing.h"
#include "commands/zip_reader.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

constexpr std::uint64_t kMaxEntries = 10000;
constexpr std::uint64_t kMaxEntrySize = 209715200;  // 200 MiB, recorded size
constexpr std::uint64_t kMaxRatio = 200;
constexpr std::uint64_t kMaxTotalSize = 209715200;

std::string errno_text() { return std::generic_category().message(errno); }

// A folder of our own: a second extraction in the same millisecond gets a
// numbered name instead of sharing (and later deleting) the first one's.
fs::path create_extraction_folder(const fs::path& temp, std::error_code& ec) {
  const std::string base = "extract_" + std::to_string(unix_millis());
  fs::create_directories(temp, ec);
  if (ec) return {};
  for (int n = 0;; ++n) {
    fs::path candidate = temp / (n == 0 ? base : base + "_" + std::to_string(n));
    if (fs::create_directory(candidate, ec)) return candidate;
    if (ec) return {};
  }
}

// Checks the entries one after the other, in the archive's order, making
// their folders and (empty) files as it goes, then fills the files several
// at a time. The outcome is that of extracting one entry after the other:
// the first entry that fails, by a rule or in its bytes, decides it.
class Extraction {
 public:
  Extraction(fs::path folder, fs::path canonical)
      : folder_(std::move(folder)), folder_text_(folder_.native()),
        canonical_(std::move(canonical)) {}

  // On a refusal by a safety rule sets `remove`.
  Outcome<std::string> run(ZipArchive& archive, const std::string& package_path) {
    Outcome<std::string> planned = plan(archive);
    // The entries before the one the checks stopped at are written still.
    const bool refused = remove;
    remove = false;
    if (auto failure = write_planned_files(archive, package_path, std::move(files_)))
      return fail(std::move(failure->error));
    remove = refused;
    return planned;
  }

  bool remove = false;

 private:
  Outcome<std::string> plan(ZipArchive& archive) {
    const std::uint64_t count = archive.entry_count();
    if (count > kMaxEntries)
      return refuse("Package contains too many entries (" + std::to_string(count) + " > " +
                    std::to_string(kMaxEntries) + ")");
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::string error;
      if (!archive.open_entry(i, error)) return fail("Failed to read zip entry: " + error);
      const ZipEntryRecord entry = archive.record(i);
      const std::string& name = entry.name;
      if (zip_name_unsafe(name)) return refuse("Unsafe zip entry name: " + name);
      if (entry.size > kMaxEntrySize)
        return refuse("Zip entry too large: " + name + " (" + std::to_string(entry.size) +
                      " bytes)");
      if (entry.comp_size != 0 && entry.size / entry.comp_size > kMaxRatio)
        return refuse("Zip entry has suspicious compression ratio: " + name);
      total += entry.size;
      if (total > kMaxTotalSize)
        return refuse("Package uncompressed size exceeds " + std::to_string(kMaxTotalSize) +
                      " bytes");
      if (!zip_name_enclosed(name, entry.name_has_nul))
        return refuse("Unsafe zip entry name: " + name);

      const std::string target = zip_entry_target(folder_text_, name);
      if (!name.empty() && name.back() == '/') {
        std::error_code ec;
        fs::create_directories(target, ec);
        if (ec) return fail("Failed to create dir: " + ec.message());
        continue;
      }
      if (auto result = check_parent(target, name); !result.ok) return result;
      if (auto result = create_file(target, i, entry); !result.ok) return result;
    }
    return path_text(folder_);
  }

  Outcome<std::string> fail(std::string error) { return Outcome<std::string>::fail(std::move(error)); }
  Outcome<std::string> refuse(std::string error) {
    remove = true;
    return fail(std::move(error));
  }

  // The entry's real parent must lie in the extraction folder. Parents that
  // passed once stay valid: extraction only ever adds folders and files.
  Outcome<std::string> check_parent(const std::string& target, const std::string& name) {
    const std::string parent = zip_target_parent(target);
    if (checked_parents_.count(parent)) return std::string();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return fail("Failed to create parent dir: " + ec.message());
    const fs::path real = fs::canonical(parent, ec);
    if (ec) return fail("Failed to canonicalize entry parent: " + ec.message());
    if (!lies_under(real.native(), canonical_.native())) return refuse("Zip entry escapes extraction dir: " + name);
    checked_parents_.insert(parent);
    return std::string();
  }

  // Made now, so that later entries meet it as they would meet the written
  // file; an earlier entry that made the same file only has its bytes
  // checked, as the later one's stay.
  Outcome<std::string> create_file(const std::string& target, std::uint64_t index,
                                   const ZipEntryRecord& entry) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail("Failed to create file: " + errno_text());
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (::close(fd) != 0) return fail("Failed to write file: " + errno_text());
    if (known) {
      const auto [at, fresh] = file_slots_.try_emplace({st.st_dev, st.st_ino}, files_.size());
      if (!fresh) {
        files_[at->second].keep = false;
        at->second = files_.size();
      }
    }
    files_.push_back({index, target, entry.size, entry.comp_size});
    return std::string();
  }

  struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
  };
  struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
      return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 31u +
                                        static_cast<std::uint64_t>(id.device));
    }
  };

  fs::path folder_;
  std::string folder_text_;
  fs::path canonical_;
  std::unordered_set<std::string> checked_parents_;
  std::vector<PlannedFile> files_;
  std::unordered_map<FileId, std::size_t, FileIdHash> file_slots_;  // a file's latest entry in files_
};

}  // namespace

Outcome<std::string> extract_package(App& app, const std::string& package_path) {
  using Result = Outcome<std::string>;
  if (!path_exists(package_path)) return Result::fail("Package file does not exist");

  std::error_code ec;
  const fs::path folder = create_extraction_folder(manager_temp_dir(app), ec);
  if (ec) return Result::fail("Failed to create temp dir: " + ec.message());
  const fs::path canonical = fs::canonical(folder, ec);
  if (ec) return Result::fail("Failed to canonicalize temp dir: " + ec.message());

  const int fd = ::open(package_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::fail("Failed to open package: " + errno_text());
  std::string error;
  auto archive = ZipArchive::open(fd, error);
  if (!archive) return Result::fail("Failed to read zip: " + error);

  Extraction extraction(folder, canonical);
  Result result = extraction.run(*archive, package_path);
  if (extraction.remove) fs::remove_all(folder, ec);
  return result;
}

Outcome<std::string> read_package_manifest(const std::string& temp_dir) {
  using Result = Outcome<std::string>;
  const fs::path path = fs::path(temp_dir) / "kivo-package.json";
  if (!path_exists(path)) return Result::fail("kivo-package.json not found in package");
  std::string text;
  if (auto ec = read_whole_file(path, text))
    return Result::fail("Failed to read kivo-package.json: " + ec.message());
  if (!is_valid_utf8(text))
    return Result::fail("Failed to read kivo-package.json: stream did not contain valid UTF-8");
  return text;
}

Status cleanup_temp_package(App& app, const std::string& temp_dir) {
  if (!path_exists(temp_dir)) return Status::success();
  std::error_code ec;
  const fs::path real = fs::canonical(temp_dir, ec);
  if (ec) return Status::fail("Failed to cleanup temp dir: " + ec.message());
  const fs::path temp_root = fs::canonical(manager_temp_dir(app), ec);
  if (ec) return Status::fail("Failed to cleanup temp dir: " + ec.message());
  // Only extraction folders: a path from the page must never delete anything else.
  if (real == temp_root || !lies_under(real.native(), temp_root.native()))
    return Status::fail("Failed to cleanup temp dir: " + path_text(temp_dir) +
                        " is not inside the temporary package folder");
  if (auto remove_ec = remove_folder_tree(temp_dir))
    return Status::fail("Failed to cleanup temp dir: " + remove_ec.message());
  return Status::success();
}

}  // namespace kivo
