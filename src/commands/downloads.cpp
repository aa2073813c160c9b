/*
 * Stores downloaded packages in the downloads folder, piece by piece or whole, and the drag
 * preview in the temp folder. A claimed download starts with claim_download, which reserves a file
 * name; save_package_chunk then resets, resumes or appends, and finish_download moves the file to
 * a free name and returns its digest if there is one. release_download and discard_download end a
 * claim early. The running digests are shared by the whole process, keyed by claim and guarded by
 * their own mutex; writes without a claim have none.
 */
#include "commands/downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "commands/base64_strict.h"
#include "commands/data_root.h"
#include "commands/file_hash.h"
#include "commands/file_ops.h"
#include "core/path_text.h"

namespace kivo {
namespace fs = std::filesystem;
namespace {

// Counts bytes, not characters, and applies before ".zip" is added, so a finished name can reach
// 204 bytes.
constexpr std::size_t kMaxNameBytes = 200;

// ASCII is limited to letters, digits and four signs, which turns slashes and spaces into
// underscores. Beyond ASCII, alphabetic characters and numerals of any script stay.
bool keeps(UChar32 c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '-' || c == '.' || c == '_';
  }
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Only a view: `data` must outlive it and stay unchanged.
std::string_view bytes_view(const std::vector<std::uint8_t>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Reads errno, so it must be called before another system call can overwrite it.
std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::string sanitize_download_name(std::string_view name) {
  std::string out;
  const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto len = static_cast<std::int32_t>(name.size());
  for (std::int32_t i = 0; i < len;) {
    const std::int32_t start = i;
    UChar32 c;
    // Moves `i` past one character. Malformed UTF-8 gives a negative `c` and so becomes an
    // underscore: "a b/ü" ends up as "a_b_ü.zip".
    U8_NEXT(s, i, len, c);
    std::string_view piece = name.substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(i - start));
    // Whole characters only: the cut lands on a boundary.
    if (c >= 0 && keeps(c)) {
      if (out.size() + piece.size() > kMaxNameBytes) break;
      out.append(piece);
    } else {
      if (out.size() + 1 > kMaxNameBytes) break;
      out.push_back('_');
    }
  }
  if (out.empty()) return "download.zip";
  // The comparison is case-sensitive, so "A.ZIP" becomes "A.ZIP.zip". A name of dots gets the
  // ending too, so ".." cannot come out as a folder reference.
  if (ends_with(out, ".zip") || ends_with(out, ".kivopkg")) return out;
  return out + ".zip";
}

namespace {

bool in_downloads(const App& app, const std::string& name) {
  std::error_code ec;
  return fs::exists(downloads_dir(app) / name, ec);
}

// The SHA-256 of each claimed download's file, fed as its pieces are
// written, so the digest is ready when the last one lands. A claim's digest
// exists only while it covers the whole file: a failed or unexpected write
// drops it, and the page then asks for the file's digest.
class RunningDigests {
 public:
  // `bytes` is the length `sha` has already taken in. Starting again for the same claim replaces
  // the earlier digest.
  void start(const std::string& claim, Sha256Stream sha, std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    digests_.insert_or_assign(claim, Running{std::move(sha), bytes});
  }
  // `data` was appended and the file now holds `size` bytes.
  void appended(const std::string& claim, std::string_view data, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    const auto it = digests_.find(claim);
    if (it == digests_.end()) return;
    // With 100 bytes covered and 50 appended the file must hold 150. Any other size means the
    // digest no longer matches the file, so it goes.
    if (it->second.bytes + data.size() != size) {
      digests_.erase(it);
      return;
    }
    it->second.sha.add(data.data(), data.size());
    it->second.bytes = size;
  }
  // Finishing uses the digest up, so the entry is removed and a second take finds nothing.
  std::optional<std::string> take(const std::string& claim) {
    std::lock_guard lock(mutex_);
    const auto it = digests_.find(claim);
    if (it == digests_.end()) return std::nullopt;
    std::string hex = it->second.sha.finish();
    digests_.erase(it);
    return hex;
  }
  void drop(const std::string& claim) {
    std::lock_guard lock(mutex_);
    digests_.erase(claim);
  }
  // Claims that ended without a word (their page went away).
  void keep_only(const std::function<bool(const std::string&)>& held) {
    std::lock_guard lock(mutex_);
    // `held` runs with the mutex taken and must not call back into this class.
    std::erase_if(digests_, [&](const auto& entry) { return !held(entry.first); });
  }

 private:
  struct Running {
    Sha256Stream sha;
    // How much of the file `sha` covers, counted from its start.
    std::uint64_t bytes = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Running> digests_;
};

RunningDigests& running_digests() {
  static RunningDigests digests;
  return digests;
}

// The file a write goes to, or the reason it may not be written.
Outcome<std::string> writable_file(App& app, const std::string& file_name, const std::string& claim) {
  auto& claims = app.download_claims();
  if (!claim.empty()) {
    const auto held = claims.find(claim);
    if (!held) return Outcome<std::string>::fail("Failed to save download: the download is no longer claimed");
    // Compared as given, without sanitizing: the caller must pass the "fileName" that
    // claim_download returned, not the name it first asked for.
    if (held->file != file_name)
      return Outcome<std::string>::fail("Failed to save download: the claim is for " + held->file + ", not " +
                                        file_name);
    return held->file;
  }
  const std::string name = sanitize_download_name(file_name);
  // A write without a claim may not touch a file that some claim holds.
  if (claims.holder(name))
    return Outcome<std::string>::fail("Failed to save download: " + name +
                                      " is being downloaded in another window");
  return name;
}

}  // namespace

Outcome<Json> claim_download(App& app, const std::string& key, const std::string& file_name,
                             std::uint64_t page) {
  const std::string name = sanitize_download_name(file_name);
  // An empty key falls back to the sanitized name. The callback lets the claims see which names
  // are already taken on disk.
  auto granted = app.download_claims().claim(key.empty() ? name : key, name, page,
                                             [&](const std::string& n) { return in_downloads(app, n); });
  if (const auto* busy = std::get_if<DownloadBusy>(&granted)) {
    return Outcome<Json>::fail(busy->same_page ? "This package is already being downloaded"
                                               : "This package is already being downloaded in another window");
  }
  const auto& c = std::get<DownloadClaim>(granted);
  // Digests of ended claims are cleared whenever a new one is granted. The new claim gets its
  // digest later, from the reset or resume in save_package_chunk.
  running_digests().keep_only([&](const std::string& id) { return app.download_claims().find(id).has_value(); });
  Json r = Json::object();
  r["claim"] = c.id;
  r["fileName"] = c.file;
  r["path"] = path_text(downloads_dir(app) / c.file);
  return r;
}

Outcome<Json> finish_download(App& app, const std::string& claim) {
  auto& claims = app.download_claims();
  const auto held = claims.find(claim);
  if (!held) return Outcome<Json>::fail("Failed to finish download: the download is no longer claimed");
  const auto digest = running_digests().take(claim);
  const fs::path dir = downloads_dir(app);
  const fs::path aside = dir / claims.free_name_beside(held->file, [&](const std::string& n) { return in_downloads(app, n); });
  std::error_code ec;
  // Renamed while the claim still holds the name, so nobody else can claim it before the file has
  // moved away. The claim is released afterwards even when the rename failed.
  fs::rename(dir / held->file, aside, ec);
  claims.release(claim);
  if (ec) return Outcome<Json>::fail("Failed to finish download: " + ec.message());
  Json r = Json::object();
  r["path"] = path_text(aside);
  // Left out when no digest covers the whole file.
  if (digest) r["sha256"] = *digest;
  return r;
}

// Gives up the claim and its digest but leaves the file on disk, unlike discard_download.
void release_download(App& app, const std::string& claim) {
  running_digests().drop(claim);
  app.download_claims().release(claim);
}

Status discard_download(App& app, const std::string& claim, const std::string& path) {
  auto& claims = app.download_claims();
  const fs::path dir = downloads_dir(app);
  fs::path target;
  if (!claim.empty()) {
    const auto held = claims.find(claim);
    if (!held) return Status::fail("Failed to discard download: the download is no longer claimed");
    target = dir / held->file;
    running_digests().drop(claim);
    claims.release(claim);
  } else {
    target = fs::path(path);
    const fs::path name = target.filename();
    std::error_code kind_ec;
    // The link itself is examined, so a link in the downloads folder is refused. A file that is
    // already gone passes, and removing it again counts as success.
    const auto kind = fs::symlink_status(target, kind_ec).type();
    // Only a direct child of the downloads folder is accepted, compared as path text; a path into
    // a subfolder is refused.
    if (target.parent_path() != dir || name.empty() || name == "." || name == ".." ||
        (kind != fs::file_type::regular && kind != fs::file_type::not_found))
      return Status::fail("Failed to discard download: " + path + " is not a download");
    if (claims.holder(path_text(target.filename())))
      return Status::fail("Failed to discard download: " + path_text(target.filename()) +
                          " is being downloaded in another window");
  }
  std::error_code ec;
  fs::remove(target, ec);
  if (ec) return Status::fail("Failed to discard download: " + ec.message());
  return Status::success();
}

// Empty data without `resume_at` empties the file, data without it is appended, and `resume_at`
// first cuts the file to that length and then appends whatever data came along. The reply carries
// the path and the file's size.
Outcome<Json> save_package_chunk(App& app, const std::string& file_name,
                                 const std::vector<std::uint8_t>& data,
                                 std::optional<std::uint64_t> resume_at, const std::string& claim) {
  const auto file = writable_file(app, file_name, claim);
  if (!file.ok) return Outcome<Json>::fail(file.error);
  const fs::path path = downloads_dir(app) / file.value;
  auto reply = [&](std::uint64_t size) {
    Json r = Json::object();
    r["path"] = path_text(path);
    r["size"] = size;
    return r;
  };
  if (data.empty() && !resume_at) {
    // Dropped before the file is emptied and started again only after that worked, so a failed
    // reset leaves no digest behind.
    if (!claim.empty()) running_digests().drop(claim);
    if (auto ec = write_whole_file(path, {}))
      return Outcome<Json>::fail("Failed to reset download file: " + ec.message());
    if (!claim.empty()) running_digests().start(claim, Sha256Stream(), 0);
    return reply(0);
  }

  // Read too when resuming: the kept part goes into the running digest.
  const int fd = ::open(path.c_str(), (resume_at ? O_RDWR : O_WRONLY) | O_APPEND | O_CLOEXEC | (resume_at ? 0 : O_CREAT), 0666);
  // A resume opens without O_CREAT, so a file that has disappeared fails here instead of starting
  // over empty.
  if (fd < 0) {
    const std::string step = resume_at ? "Failed to resume download file: " : "Failed to open download file: ";
    return Outcome<Json>::fail(step + last_error().message());
  }
  if (resume_at) {
    // The page records a length once it is on disk, so the file may hold more
    // (written before a stall or a crash let the record catch up): those bytes
    // come again in the resumed reply. Fewer would leave a gap.
    struct stat st {};
    std::string fault;
    // With `resume_at` 1000, a file of 1400 bytes is cut to 1000, and one of 900 is refused. The
    // reasons collect in `fault` so the descriptor is closed in one place.
    if (::fstat(fd, &st) != 0) {
      fault = last_error().message();
    } else if (static_cast<std::uint64_t>(st.st_size) < *resume_at) {
      fault = "the file holds " + std::to_string(st.st_size) + " bytes, fewer than " +
              std::to_string(*resume_at);
    } else if (::ftruncate(fd, static_cast<off_t>(*resume_at)) != 0) {
      fault = last_error().message();
    }
    if (!fault.empty()) {
      ::close(fd);
      return Outcome<Json>::fail("Failed to resume download file: " + fault);
    }
    // The digest of what is kept, so the resumed pieces continue it.
    if (!claim.empty()) {
      Sha256Stream kept;
      // If the kept part cannot be read back, the download goes on without a digest. Reading does
      // not disturb the writes below, since O_APPEND puts them at the file's end.
      if (kept.add_file_start(fd, *resume_at)) running_digests().start(claim, std::move(kept), *resume_at);
      else running_digests().drop(claim);
    }
  }
  std::string_view rest = bytes_view(data);
  // write may take only part of the data, so the loop goes on with the rest; an interrupted call
  // is simply repeated.
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close can change errno.
      const auto ec = last_error();
      ::close(fd);
      // Part of the piece may already be in the file, which the digest does not cover.
      if (!claim.empty()) running_digests().drop(claim);
      return Outcome<Json>::fail("Failed to append chunk: " + ec.message());
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);

  // The size comes from the file system, so a resumed download needs no
  // state here.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The measured size goes to the digest as well, which is how bytes from another write are
  // noticed. When the size cannot be read, the digest is dropped and the reply says 0.
  if (!claim.empty()) {
    if (ec) running_digests().drop(claim);
    else running_digests().appended(claim, bytes_view(data), size);
  }
  return reply(ec ? 0 : size);
}

Outcome<std::string> save_package_download(const App& app, const std::vector<std::uint8_t>& data,
                                           const std::string& file_name) {
  if (data.empty()) return Outcome<std::string>::fail("Download data is empty");
  const std::string name = sanitize_download_name(file_name);
  fs::path target = downloads_dir(app) / name;
  // An existing file is not overwritten: the endings come off and the time is added, so a second
  // "pack.zip" becomes something like "pack_1700000000000.zip".
  if (path_exists(target)) {
    std::string stem = name;
    while (ends_with(stem, ".zip")) stem.resize(stem.size() - 4);
    while (ends_with(stem, ".kivopkg")) stem.resize(stem.size() - 8);
    target = downloads_dir(app) / (stem + "_" + std::to_string(unix_millis()) + ".zip");
  }
  if (auto ec = write_whole_file(target, bytes_view(data)))
    return Outcome<std::string>::fail("Failed to save download: " + ec.message());
  return path_text(target);
}

Outcome<std::string> save_drag_preview(const App& app, const std::string& data_url) {
  const auto comma = data_url.find(',');
  if (comma == std::string::npos) return Outcome<std::string>::fail("Invalid data URL");
  // The data is what lies between the first comma and the next one or the end:
  // "data:image/png;base64,AAAA" gives "AAAA". The part before the comma is not examined.
  const auto end = data_url.find(',', comma + 1);
  const std::string_view encoded = std::string_view(data_url).substr(
      comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);

  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!decode_base64_strict(encoded, bytes, error))
    return Outcome<std::string>::fail("Failed to decode base64: " + error);

  // The file name is fixed, so each preview replaces the last.
  const fs::path path = drag_preview_path(app);
  if (auto ec = write_whole_file(path, bytes_view(bytes)))
    return Outcome<std::string>::fail("Failed to write preview: " + ec.message());
  return path_text(path);
}

std::string drag_preview_path(const App& app) {
  return path_text(manager_temp_dir(app) / "drag-preview.png");
}

// Deletes regular files last written before the given time and returns how many went. A folder
// that cannot be read ends the scan with the count so far.
std::size_t remove_stale_downloads(const App& app, std::filesystem::file_time_type before) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(downloads_dir(app), ec), end; !ec && it != end; it.increment(ec)) {
    // Separate from the scan's own code, so one unreadable file is skipped without ending the
    // loop.
    std::error_code entry_ec;
    // is_regular_file follows links, so links need their own test to be left alone.
    if (!it->is_regular_file(entry_ec) || it->is_symlink(entry_ec)) continue;
    const auto written = it->last_write_time(entry_ec);
    if (!entry_ec && written < before && fs::remove(it->path(), entry_ec)) ++removed;
  }
  return removed;
}

}  // namespace kivo
