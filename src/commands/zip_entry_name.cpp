/*
 * Judges entry names and maps them to targets purely as text, without looking at the disk. The two
 * checks differ: "a..b" is unsafe to zip_name_unsafe but enclosed to zip_name_enclosed.
 * zip_entry_target does no checking, so a name has to be judged before it is joined.
 */
#include "commands/zip_entry_name.h"

#include <algorithm>

namespace kivo {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool zip_name_unsafe(const std::string& name) {
  return (!name.empty() && is_separator(name[0])) || name.find("..") != std::string::npos;
}

bool zip_name_enclosed(const std::string& name, bool has_nul) {
  if (has_nul || name.find('\0') != std::string::npos) return false;
  if (name.size() >= 2 && ascii_letter(name[0]) && name[1] == ':') return false;
  if (!name.empty() && is_separator(name[0])) return false;
  // Counts folders below the top: "a/../b" goes 1, 0, 1 and passes, while "a/../../b" meets its
  // second ".." at 0 and is refused.
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

std::string zip_entry_target(const std::string& folder, const std::string& name) {
  std::string rel = name;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return folder + "/" + rel;
}

std::string zip_target_parent(const std::string& target) {
  std::string s = target;
  for (;;) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    // Dropping "/." can expose another slash, so both steps repeat: "d/x/./" becomes "d/x/.", then
    // "d/x", whose parent is "d".
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "/.") == 0) {
      s.resize(s.size() - 2);
      continue;
    }
    break;
  }
  const auto slash = s.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return s.substr(0, slash);
}

}  // namespace kivo
