#pragma once
// Where the page's file commands may change anything: strictly inside the
// install roots the manifest configures, the grading application's default
// folders (with the manager's folder beside each LUT folder), the data root
// and our temp folders. The page keeps to its install places itself; this is
// the second line, so that a script injected into the page cannot delete,
// trash, move or overwrite the user's other files through the bridge.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/app.h"

namespace kivo {

// Whether a command acts on a link at the path itself (delete, trash, move,
// rmdir) or writes through it (a copy's target).
enum class LastLink { own, follow };

struct PathUse {
  const std::string& path;
  const char* verb;  // "delete", "move to the trash", ...
  LastLink last = LastLink::own;
};

// The places as configured now: the stored manifest's roots (a root that is
// the file-system root, the home folder or above it is left out: it would
// open every file), the default folders, the data root and the temp folders.
std::vector<std::filesystem::path> file_places(const App& app);

// The refusal's words when the path does not lie strictly inside one of the
// places (".." components are refused, links are resolved on both sides);
// nullopt when it does.
std::optional<std::string> outside_places(const std::vector<std::filesystem::path>& places,
                                          const PathUse& use);

// The first refusal among the uses, or nullopt when every path may be used.
std::optional<std::string> refuse_outside_places(const App& app,
                                                 std::initializer_list<PathUse> uses);
std::optional<std::string> refuse_outside_places(const App& app,
                                                 const std::vector<std::string>& paths,
                                                 const char* verb, LastLink last);

// The body's reply, or its failure with the refusal's words.
template <class Body>
auto unless_refused(const std::optional<std::string>& refusal, Body body) -> decltype(body()) {
  if (refusal) return decltype(body())::fail(*refusal);
  return body();
}

}  // namespace kivo
