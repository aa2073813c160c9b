/*
 * Compares paths component by component rather than as raw text, so "/a/bc" does not count as
 * lying under "/a/b". The component tests never touch the disk and keep ".." as an ordinary
 * component. resolve_links does read the file system, and its absolute result can go through the
 * same comparison; where resolving fails it falls back to a less resolved path and reports no
 * error.
 */
#include "commands/path_containment.h"

#include <algorithm>
#include <system_error>

namespace kivo {
namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel allows

std::vector<std::string> path_components(std::string_view path) {
  std::vector<std::string> out;
  if (!path.empty() && path.front() == '/') out.emplace_back("/");
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (!part.empty() && part != ".") out.emplace_back(part);
    i = end + 1;
  }
  return out;
}

bool has_parent_component(std::string_view path) {
  const auto parts = path_components(path);
  return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

bool lies_under(std::string_view path, std::string_view base) {
  const auto p = path_components(path);
  const auto b = path_components(base);
  // The size test must come first, as std::equal reads as many components of p as b has. An empty
  // base has none, so every path lies under it.
  return p.size() >= b.size() && std::equal(b.begin(), b.end(), p.begin());
}

fs::path resolve_links(const fs::path& path, bool follow_last) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec).lexically_normal();
  if (abs.has_relative_path() && !abs.has_filename()) abs = abs.parent_path();  // "a/b/" -> "a/b"
  if (follow_last) {
    fs::path r = fs::weakly_canonical(abs, ec);
    if (ec) return abs;
    // weakly_canonical keeps a last link whose target is missing as it is;
    // a write through it would create that target, so follow it by hand.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
      if (!fs::is_symlink(fs::symlink_status(r, ec))) break;
      const fs::path target = fs::read_symlink(r, ec);
      if (ec) break;
      // A relative target counts from the link's own folder: /h/a pointing to "../x" gives /x. An
      // absolute target replaces that folder.
      const fs::path next = fs::weakly_canonical(r.parent_path() / target, ec);
      if (ec) break;
      r = next;
    }
    return r;
  }
  fs::path parent = fs::weakly_canonical(abs.parent_path(), ec);
  if (ec) parent = abs.parent_path();
  return abs.has_filename() ? parent / abs.filename() : parent;
}

}  // namespace kivo
