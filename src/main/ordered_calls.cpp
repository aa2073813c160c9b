#include "main/ordered_calls.h"

#include <utility>

namespace kivo {
namespace {
// Finished chains are kept (their next number still counts) up to this many;
// past it the idle ones are forgotten. A page has a few downloads at a time.
constexpr std::size_t kMaxChains = 64;
}  // namespace

void OrderedCalls::submit(const std::string& chain, std::uint64_t seq, Run run, Refuse refuse) {
  if (chains_.size() >= kMaxChains && !chains_.count(chain)) forget_idle_chains();
  Chain& c = chains_[chain];
  if (c.failed) return refuse("an earlier piece of this transfer failed");
  if (seq < c.next || c.waiting.count(seq)) return refuse("this piece of the transfer was already sent");
  c.waiting.emplace(seq, Waiting{std::move(run), std::move(refuse)});
  pump(chain);
}

void OrderedCalls::pump(const std::string& name) {
  auto it = chains_.find(name);
  if (it == chains_.end()) return;
  Chain& c = it->second;
  if (c.running || c.waiting.empty() || c.waiting.begin()->first != c.next) return;
  Waiting call = std::move(c.waiting.begin()->second);
  c.waiting.erase(c.waiting.begin());
  c.running = true;
  const std::uint64_t generation = generation_;
  call.run([self = weak_from_this(), name, generation](bool ok) {
    auto me = self.lock();
    // Gone with its window, or the page went away meanwhile.
    if (!me || generation != me->generation_) return;
    Chain& done = me->chains_[name];
    done.running = false;
    done.next++;
    if (!ok) {
      done.failed = true;
      auto waiting = std::move(done.waiting);
      done.waiting.clear();
      for (auto& [seq, w] : waiting) w.refuse("an earlier piece of this transfer failed");
      return;
    }
    me->pump(name);
  });
}

void OrderedCalls::reset(const std::string& why) {
  auto chains = std::move(chains_);
  chains_.clear();
  generation_++;
  for (auto& [name, c] : chains)
    for (auto& [seq, w] : c.waiting) w.refuse(why);
}

void OrderedCalls::forget_idle_chains() {
  for (auto it = chains_.begin(); it != chains_.end();)
    it = !it->second.running && it->second.waiting.empty() ? chains_.erase(it) : std::next(it);
}

}  // namespace kivo
