#pragma once
// Picks a command by exact name and answers the call exactly once.
// Synchronous commands run one at a time, in arrival order, on one command
// thread; the asynchronous ones run on a worker of their own.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/command_row.h"

namespace kivo {

using Responder = std::function<void(Reply)>;

std::string command_not_found(std::string_view name);

class CommandDispatcher {
 public:
  CommandDispatcher(std::vector<CommandRow> rows, App* app,
                    std::shared_ptr<loopback::LoopbackState> loopback = nullptr);
  ~CommandDispatcher();
  CommandDispatcher(const CommandDispatcher&) = delete;
  CommandDispatcher& operator=(const CommandDispatcher&) = delete;

  void set_loopback(std::shared_ptr<loopback::LoopbackState> loopback);

  // Queues the call. Returns false, without running anything, when the name
  // is not a command; the caller then answers command_not_found(name).
  bool dispatch(CommandCall call, Responder respond);

  // Runs a call on the calling thread and returns its reply (tests, and the
  // command thread itself). An unknown name answers "Command <name> not found".
  Reply run_now(const CommandCall& call);

  // Waits until every queued synchronous call has answered.
  void drain();

 private:
  struct Job {
    CommandCall call;
    const CommandRow* row;
    Responder respond;
  };
  Reply run_row(const CommandRow& row, const CommandCall& call);
  void worker_loop();

  std::vector<CommandRow> rows_;
  std::unordered_map<std::string, const CommandRow*> by_name_;
  App* app_;
  std::mutex loopback_mutex_;
  std::shared_ptr<loopback::LoopbackState> loopback_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable idle_cv_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace kivo
