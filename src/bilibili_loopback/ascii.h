/*
 * Lowers and compares text byte by byte, whatever the locale; bytes outside A to Z, such as those
 * of UTF-8 letters, are left unchanged.
 */
#pragma once
// ASCII-only case handling for protocol text (header names, hosts).
#include <string>
#include <string_view>

namespace kivo::loopback {

// 'A' is 65 and 'a' is 97, hence the 32.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string ascii_lower(std::string s) {
  for (char& c : s) c = ascii_lower(c);
  return s;
}

inline bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace kivo::loopback
