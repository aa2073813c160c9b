#include "main/ordered_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

// Records what ran and what was refused; a running call finishes when the
// test says so.
struct Calls {
  std::shared_ptr<OrderedCalls> ordered = std::make_shared<OrderedCalls>();
  std::vector<std::string> log;
  std::map<std::string, std::function<void(bool)>> running;

  void submit(const std::string& chain, std::uint64_t seq) {
    const std::string name = chain + std::to_string(seq);
    ordered->submit(
        chain, seq, [this, name](std::function<void(bool)> done) { log.push_back("run " + name); running[name] = done; },
        [this, name](const std::string& why) { log.push_back("refused " + name + ": " + why); });
  }
  void finish(const std::string& name, bool ok = true) {
    auto done = running.at(name);
    running.erase(name);
    done(ok);
  }
};

using Log = std::vector<std::string>;

TEST(OrderedCalls, RunsEachChainInNumberOrderOneAtATime) {
  Calls c;
  c.submit("a", 2);
  c.submit("a", 0);
  c.submit("b", 1);  // another chain waits for its own 0 only
  c.submit("a", 1);
  EXPECT_EQ(c.log, (Log{"run a0"}));
  c.submit("b", 0);
  EXPECT_EQ(c.log, (Log{"run a0", "run b0"}));
  c.finish("a0");
  c.finish("b0");
  c.finish("a1");
  EXPECT_EQ(c.log, (Log{"run a0", "run b0", "run a1", "run b1", "run a2"}));
  // A number already sent is refused, in a chain that goes on.
  c.submit("a", 1);
  c.finish("a2");
  c.submit("a", 3);
  EXPECT_EQ(c.log.at(5), "refused a1: this piece of the transfer was already sent");
  EXPECT_EQ(c.log.at(6), "run a3");
}

// A second call with a number still waiting is answered at once (it would
// otherwise never run nor answer); the first keeps its place.
TEST(OrderedCalls, ANumberAlreadyWaitingIsRefusedAtOnce) {
  Calls c;
  c.submit("a", 0);
  c.submit("a", 2);
  c.submit("a", 2);
  EXPECT_EQ(c.log, (Log{"run a0", "refused a2: this piece of the transfer was already sent"}));
  c.submit("a", 1);
  c.finish("a0");
  c.finish("a1");
  EXPECT_EQ(c.log.back(), "run a2");
}

TEST(OrderedCalls, AFailedCallStopsTheRestOfItsChain) {
  Calls c;
  for (std::uint64_t seq : {0, 1, 2}) c.submit("a", seq);
  c.submit("b", 0);
  c.finish("a0", false);
  c.submit("a", 3);  // sent before the page learnt of the failure
  EXPECT_EQ(c.log, (Log{"run a0", "run b0", "refused a1: an earlier piece of this transfer failed",
                        "refused a2: an earlier piece of this transfer failed",
                        "refused a3: an earlier piece of this transfer failed"}));
  c.finish("b0");
  c.submit("b", 1);
  EXPECT_EQ(c.log.back(), "run b1");
}

TEST(OrderedCalls, ANewPageRefusesWhatWaitedAndStartsAfresh) {
  Calls c;
  c.submit("a", 0);
  c.submit("a", 1);
  c.ordered->reset("the page was reloaded");
  EXPECT_EQ(c.log, (Log{"run a0", "refused a1: the page was reloaded"}));
  c.finish("a0");  // the old page's call ends: nothing follows from it
  c.submit("a", 0);
  EXPECT_EQ(c.log.back(), "run a0");
  // A call that finishes after its window is gone does nothing.
  c.ordered.reset();
  c.finish("a0");
}

}  // namespace
}  // namespace kivo
