#pragma once
// Byte calls that a page numbers in a chain (one download's pieces) run one
// at a time in number order, whatever order they arrive in, so the page may
// keep several on their way at once: WebKit takes milliseconds to carry each
// request body to this process, and pieces sent one after another would wait
// for every one of those trips in turn.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kivo {

// Lives in a shared_ptr: a call finishing after its window is gone finds
// nothing to report to.
class OrderedCalls : public std::enable_shared_from_this<OrderedCalls> {
 public:
  // Runs the call and calls the given function once, when it has finished,
  // with whether it succeeded.
  using Run = std::function<void(std::function<void(bool ok)>)>;
  // Answers a call that will not run, with the reason.
  using Refuse = std::function<void(const std::string& why)>;

  // Runs `run` once every earlier number of `chain` has finished. A number
  // that came before, or that follows a failed call of its chain, is refused:
  // running it would leave a gap or write twice.
  void submit(const std::string& chain, std::uint64_t seq, Run run, Refuse refuse);

  // The page went away (new document, web process gone): refuses the calls
  // still waiting and forgets every chain.
  void reset(const std::string& why);

 private:
  struct Waiting {
    Run run;
    Refuse refuse;
  };
  struct Chain {
    std::uint64_t next = 0;
    bool running = false;
    bool failed = false;
    std::map<std::uint64_t, Waiting> waiting;
  };
  void pump(const std::string& chain);
  void forget_idle_chains();

  std::map<std::string, Chain> chains_;
  std::uint64_t generation_ = 0;  // tells a finish from before a reset apart
};

}  // namespace kivo
