/*
 * Classifies window labels by plain, case-sensitive string tests.
 */
#include "main/window_labels.h"

#include <cctype>

namespace kivo {

bool is_popout_label(std::string_view label) {
  return label.size() >= kPopoutPrefix.size() && label.substr(0, kPopoutPrefix.size()) == kPopoutPrefix;
}

bool is_manager_window(std::string_view label) {
  return label == kMainLabel || is_popout_label(label);
}

bool is_valid_window_label(std::string_view label) {
  if (label.empty() || label.size() > 64) return false;
  // The bytes are taken as unsigned because std::isalnum is undefined for the negative values that
  // non-ASCII text can give.
  for (unsigned char c : label)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '/' && c != ':') return false;
  return true;
}

}  // namespace kivo
