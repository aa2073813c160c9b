#pragma once
// Where the page's file commands may change anything: strictly inside the
// install roots the native side accepted (install_roots.h), the grading
// application's default folders (with the manager's folder beside each LUT
// folder), the data root (but not its own records) and our private temp
// folder. The page keeps to its install places itself; this is the second
// line, so that a script injected into the page cannot delete, trash, move
// or overwrite the user's other files through the bridge.
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/app.h"

namespace kivo {

// Whether a command acts on a link at the path itself (delete, trash, move,
// rmdir, a copy's target) or writes through it (a backup folder's copy).
enum class LastLink { own, follow };

struct PathUse {
  const std::string& path;
  const char* verb;  // "delete", "move to the trash", ...
  LastLink last = LastLink::own;
};

struct FilePlaces {
  std::vector<std::filesystem::path> places;
  // Inside the places, yet written only by their own commands: the
  // manifest and its companions, the update backups, the accepted roots.
  std::vector<std::filesystem::path> records;
};

FilePlaces file_places(const App& app);

// The refusal's words when the path does not lie strictly inside one of the
// places, or lies in one of the records (".." components are refused, links
// are resolved on both sides); nullopt when it may be used.
std::optional<std::string> outside_places(const FilePlaces& places, const PathUse& use);

// The first refusal among the uses, or nullopt when every path may be used.
std::optional<std::string> refuse_outside_places(const App& app,
                                                 std::initializer_list<PathUse> uses);
std::optional<std::string> refuse_outside_places(const App& app,
                                                 const std::vector<std::string>& paths,
                                                 const char* verb, LastLink last);

// How a command uses one of its path arguments; no verb: not guarded (a
// source that is only read, a folder named only for comparison).
struct PathRule {
  const char* verb = nullptr;
  LastLink last = LastLink::own;
};

// The body, behind a check that each path argument keeps to our places: one
// rule per argument, in the order the body takes them. The first refusal is
// the reply.
template <class Body, class... Rules>
auto keeping_to_places(Body body, Rules... rules) {
  return [body, rules = std::array<PathRule, sizeof...(Rules)>{rules...}](
             App& app, const auto&... paths) -> decltype(body(paths...)) {
    static_assert(sizeof...(paths) == sizeof...(Rules), "one rule per path argument");
    const std::array<const std::string*, sizeof...(Rules)> texts{&paths...};
    const FilePlaces places = file_places(app);
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (rules[i].verb)
        if (auto refusal = outside_places(places, {*texts[i], rules[i].verb, rules[i].last}))
          return decltype(body(paths...))::fail(*refusal);
    return body(paths...);
  };
}

// The body's reply, or its failure with the refusal's words.
template <class Body>
auto unless_refused(const std::optional<std::string>& refusal, Body body) -> decltype(body()) {
  if (refusal) return decltype(body())::fail(*refusal);
  return body();
}

}  // namespace kivo
