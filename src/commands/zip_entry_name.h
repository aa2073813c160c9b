#pragma once
// The naming rules for archive entries. Names use '/' or '\' as separators.
#include <string>

namespace kivo {

// Starts with a separator, or holds ".." anywhere (also inside a file name).
bool zip_name_unsafe(const std::string& name);

// Refuses a NUL, a drive prefix such as "C:", a root, or ".." climbing above
// the top; "." components are ignored.
bool zip_name_enclosed(const std::string& name, bool has_nul);

// The entry's place below `folder`, with '\' read as a separator.
std::string zip_entry_target(const std::string& folder, const std::string& name);

// The parent folder of a target, ignoring trailing separators and "."
// components, so an empty name's target has the folder's own parent.
std::string zip_target_parent(const std::string& target);

}  // namespace kivo
