/*
 * Lists one folder as JSON in two passes: the entries are first gathered with their type and size,
 * then sorted and written out. An iteration error discards the whole list, while an entry whose
 * details cannot be read is still listed.
 */
#include "commands/directory_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "commands/file_ops.h"
#include "core/path_text.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

struct Entry {
  std::string name;
  std::string path;
  bool is_dir = false;
  bool is_symlink = false;
  std::uint64_t size = 0;
};

}  // namespace

Outcome<Json> read_directory(const std::string& path) {
  if (!is_folder(path)) return Outcome<Json>::fail("Not a directory: " + path);
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return Outcome<Json>::fail("Failed to read directory: " + ec.message());

  // Keeps "/" from giving "//etc".
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
  std::vector<Entry> entries;
  // A failed increment can leave the end iterator, which ends the loop, so the error is checked
  // once more after it.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Outcome<Json>::fail("Failed to read entry: " + ec.message());
    const fs::directory_entry& item = *it;
    Entry e;
    e.name = path_text(item.path().filename());
    e.path = prefix + e.name;
    // The entry itself, links not followed: a link to a folder is no folder.
    std::error_code type_ec;
    e.is_dir = item.symlink_status(type_ec).type() == fs::file_type::directory;
    struct stat st {};
    // A link gets its own size, not its target's. Folders, and entries lstat cannot read, keep 0.
    if (::lstat(item.path().c_str(), &st) == 0) {
      e.is_symlink = S_ISLNK(st.st_mode);
      if (!e.is_dir) e.size = static_cast<std::uint64_t>(st.st_size);
    }
    entries.push_back(std::move(e));
  }
  if (ec) return Outcome<Json>::fail("Failed to read entry: " + ec.message());

  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    // Upper case therefore sorts before lower case: "B" comes before "a".
    return a.name < b.name;  // std::string compares bytes as unsigned char
  });

  Json list = Json::array();
  for (const auto& e : entries) {
    Json j = Json::object();
    j["name"] = e.name;
    j["path"] = e.path;
    j["is_dir"] = e.is_dir;
    j["is_symlink"] = e.is_symlink;
    j["size"] = e.size;
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace kivo
