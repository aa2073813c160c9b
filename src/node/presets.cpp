/*
 * Keeps presets as files and works on them directly, returning an error text when a step fails.
 * Commands that take a name check it before building a path, because the name goes into the path
 * as it is. Saving, listing and renaming first create the folder when needed, while loading and
 * deleting let a missing folder surface as a file error. Each command that succeeds writes a log
 * line.
 */
#include "node/presets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/korva_folder.h"
#include "core/logger.h"
#include "core/small_file.h"
#include "core/utf8_text.h"

namespace kivo {
namespace {

std::string os_error(int code) { return std::error_code(code, std::generic_category()).message(); }

// The file name must stay one plain component inside the preset folder.
// Control characters are refused too: a NUL would cut the path short.
Status check_name(const std::string& name) {
  const bool unsafe =
      name == "." || name == ".." || std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative; without the
        // cast the test below 0x20 would refuse them.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
      });
  if (unsafe) return Status::fail("Invalid preset name '" + name + "'");
  return Status::success();
}

std::filesystem::path preset_path(const std::string& name) {
  return presets_dir() / (name + ".json");
}

// Reads the whole file in 8192-byte pieces until read returns 0, so an empty file gives an empty
// string and not an error. O_CLOEXEC keeps the descriptor from passing to programs started
// meanwhile.
Outcome<std::string> read_bytes(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Outcome<std::string>::fail(os_error(errno));
  std::string data;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the read before any data arrives; that is no failure, so the loop
    // tries again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved first because close may overwrite it.
      const int e = errno;
      ::close(fd);
      return Outcome<std::string>::fail(os_error(e));
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

std::filesystem::path feature_data_dir() { return korva_data_folder(); }

std::filesystem::path presets_dir() { return feature_data_dir() / "presets"; }

Status ensure_presets_dir() {
  std::error_code ec;
  // A folder that already exists leaves ec clear, so repeated calls succeed.
  std::filesystem::create_directories(presets_dir(), ec);
  if (ec) return Status::fail("Failed to create presets dir: " + ec.message());
  return Status::success();
}

Outcome<std::string> load_preset(const std::string& name) {
  if (auto check = check_name(name); !check.ok) return Outcome<std::string>::fail(check.error);
  auto data = read_bytes(preset_path(name));
  // Text that is not UTF-8 is turned into a failed outcome here, so the next test reports it with
  // the preset's name just like a read error.
  if (data.ok && !is_valid_utf8(data.value))
    data = Outcome<std::string>::fail("stream did not contain valid UTF-8");
  if (!data.ok)
    return Outcome<std::string>::fail("Failed to read preset '" + name + "': " + data.error);
  log_line("presets_load", "name=" + name + " len=" + std::to_string(data.value.size()));
  return data;
}

Status save_preset(const std::string& name, const std::string& data) {
  if (auto check = check_name(name); !check.ok) return check;
  if (auto dir = ensure_presets_dir(); !dir.ok) return dir;
  if (auto ec = write_small_file(preset_path(name), data))
    return Status::fail("Failed to write preset: " + ec.message());
  log_line("presets_save", "name=" + name);
  return Status::success();
}

Outcome<std::vector<std::string>> list_presets() {
  using Names = Outcome<std::vector<std::string>>;
  if (auto dir = ensure_presets_dir(); !dir.ok) return Names::fail(dir.error);
  std::error_code ec;
  std::filesystem::directory_iterator it(presets_dir(), ec);
  if (ec) return Names::fail("Failed to read presets dir: " + ec.message());
  std::vector<std::string> names;
  // increment reports through ec instead of throwing, and on an error the iterator becomes the end
  // iterator. The loop then stops, and the check after it is what notices the broken listing.
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return Names::fail("Failed to read entry: " + ec.message());
    // Invalid bytes in a file name become U+FFFD, so the returned names are valid UTF-8.
    const std::string file = decode_utf8_lossy(it->path().filename().string());
    constexpr std::string_view suffix = ".json";
    if (file.size() >= suffix.size() && file.ends_with(suffix))
      names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  if (ec) return Names::fail("Failed to read entry: " + ec.message());
  // Directory order is unspecified; sorting compares bytes, so "B" comes before "a".
  std::stable_sort(names.begin(), names.end());
  log_line("presets_list", "count=" + std::to_string(names.size()));
  return names;
}

Status delete_preset(const std::string& name) {
  if (auto check = check_name(name); !check.ok) return check;
  if (::unlink(preset_path(name).c_str()) != 0)
    return Status::fail("Failed to delete preset '" + name + "': " + os_error(errno) + "\n");
  log_line("presets_delete", "name=" + name);
  return Status::success();
}

Status rename_preset(const std::string& old_name, const std::string& new_name) {
  if (auto check = check_name(old_name); !check.ok) return check;
  if (auto check = check_name(new_name); !check.ok) return check;
  if (auto dir = ensure_presets_dir(); !dir.ok) return dir;
  const auto from = preset_path(old_name);
  const auto to = preset_path(new_name);
  std::error_code ec;
  // This also refuses renaming an existing preset to its own name, which would otherwise write the
  // file and then remove it.
  if (std::filesystem::exists(to, ec)) return Status::fail("Preset '" + new_name + "' already exists");
  // A copy, then the removal: the file under the new name is a new file.
  auto data = read_bytes(from);
  if (!data.ok) return Status::fail("Failed to rename preset: " + data.error);
  // The old file goes only after the new one is written, so a failed write leaves the old preset
  // in place. If the removal fails, both files remain and the call reports an error.
  if (auto ec = write_small_file(to, data.value))
    return Status::fail("Failed to rename preset: " + ec.message());
  if (::unlink(from.c_str()) != 0)
    return Status::fail("Failed to remove old preset: " + os_error(errno));
  log_line("presets_rename", "old=" + old_name + " new=" + new_name);
  return Status::success();
}

}  // namespace kivo
