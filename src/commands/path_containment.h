#pragma once
// Whether one path lies inside another, first by the text alone and then
// with links resolved, so that neither a ".." nor a link on the way can
// steer a write or a removal out of the folder the caller allowed.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The path's components: "/" separates, repeated separators and "."
// components are dropped, a leading "/" is its own first component.
std::vector<std::string> path_components(std::string_view path);

bool has_parent_component(std::string_view path);  // holds a ".." component

// `path` equals `base` or lies below it, compared by components.
bool lies_under(std::string_view path, std::string_view base);

// The absolute path with every link resolved, the last component included
// only when `follow_last` (a removal takes a link itself, a write follows it,
// also to a target that does not exist yet).
std::filesystem::path resolve_links(const std::filesystem::path& path, bool follow_last);

}  // namespace kivo
