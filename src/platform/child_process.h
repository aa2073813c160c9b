#pragma once
// Starting a helper program without a console and collecting what it wrote.
// Standard input is the null device; standard output and standard error are
// read to their end at the same time. A child still running at the deadline
// is killed together with everything it started.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kivo::platform {

struct ChildOutcome {
  std::uint32_t exit_code = 0;  // the exit status, or 128 + signal for a killed child
  int term_signal = 0;          // the signal that ended the child; 0 when it exited
  std::string out;
  std::string err;
};

struct ChildRun {
  enum class Result { finished, start_failed, timed_out, io_failed };
  Result result = Result::finished;
  ChildOutcome outcome;  // valid when finished
  std::string error;     // the system's error text for start_failed / io_failed
};

// Runs `program` with `args` (argv[1..]). With `search_path` the program is
// looked up in PATH like a shell does; otherwise it is used as given.
ChildRun run_child(const std::string& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds timeout, bool search_path = false);

}  // namespace kivo::platform
