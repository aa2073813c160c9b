#pragma once
// Which of the grading application's functions a hotkey text would collide
// with: from its keyboard preset when one was loaded, else from built-in
// tables.
#include <string>
#include <vector>

#include "core/json.h"

namespace kivo {

struct ConflictResult {
  std::string hotkey;  // the argument as received
  bool conflict = false;
  std::vector<std::string> resolve_functions;
  bool is_windows = true;
};

// "Ctrl" and "Win" become "Cmd", then "Alt" becomes "Opt" (plain substring
// replacement, nothing else changes).
std::string normalise_conflict_query(const std::string& hotkey);

ConflictResult check_conflict(const std::string& hotkey);

Json conflict_result_to_json(const ConflictResult& result);

}  // namespace kivo
