/*
 * Keeps path strings in one process-wide set behind a mutex; a lookup matches only the exact text
 * that was remembered, with no normalising.
 */
#include "commands/save_choices.h"

#include <mutex>
#include <set>

namespace kivo {
namespace {

std::mutex mutex;
std::set<std::string>& choices() {
  static std::set<std::string> set;
  return set;
}

}  // namespace

void remember_save_choice(const std::string& path) {
  std::lock_guard lock(mutex);
  choices().insert(path);
}

bool is_save_choice(const std::string& path) {
  std::lock_guard lock(mutex);
  return choices().count(path) > 0;
}

}  // namespace kivo
