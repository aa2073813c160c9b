/*
 * Looks commands up by name and runs them: rows marked asynchronous each get a thread of their
 * own, while the others share one worker that takes them in the order they were queued. Both ways,
 * and run_now, go through run_row, which turns exceptions into failure replies. `mutex_` guards
 * the queue and the two flags, and `loopback_mutex_` guards only the replaceable loopback state.
 */
#include "main/command_dispatcher.h"

#include <exception>

namespace kivo {

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

CommandDispatcher::CommandDispatcher(std::vector<CommandRow> rows, App* app,
                                     std::shared_ptr<loopback::LoopbackState> loopback)
    : rows_(std::move(rows)), app_(app), loopback_(std::move(loopback)) {
  // The index points into `rows_`, so that vector must not change after this. The worker starts
  // last, when the index is complete.
  for (const auto& row : rows_) by_name_.emplace(row.name, &row);
  worker_ = std::thread([this] { worker_loop(); });
}

CommandDispatcher::~CommandDispatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CommandDispatcher::set_loopback(std::shared_ptr<loopback::LoopbackState> loopback) {
  std::lock_guard lock(loopback_mutex_);
  loopback_ = std::move(loopback);
}

Reply CommandDispatcher::run_row(const CommandRow& row, const CommandCall& call) {
  std::shared_ptr<loopback::LoopbackState> loopback;
  {
    std::lock_guard lock(loopback_mutex_);
    // The command works on its own shared reference, so set_loopback can swap the state while it
    // runs, and the lock is not held during the command.
    loopback = loopback_;
  }
  CallContext ctx{call, app_, std::move(loopback), {}};
  try {
    return row.run(ctx);
  } catch (const std::exception& e) {
    // A body must answer exactly once, even when it throws.
    return Reply::failure("Command " + row.name + " failed: " + json_error_text(e));
  }
}

// Runs on the caller's thread and bypasses the queue, so it can overlap with a command on the
// worker.
Reply CommandDispatcher::run_now(const CommandCall& call) {
  auto it = by_name_.find(call.name);
  if (it == by_name_.end()) return Reply::failure(command_not_found(call.name));
  return run_row(*it->second, call);
}

bool CommandDispatcher::dispatch(CommandCall call, Responder respond) {
  auto it = by_name_.find(call.name);
  // On false, `respond` has not been called, so the caller has to answer.
  if (it == by_name_.end()) return false;
  const CommandRow* row = it->second;
  if (row->asynchronous) {
    std::thread([this, row, call = std::move(call), respond = std::move(respond)] {
      respond(run_row(*row, call));
    }).detach();
    return true;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{std::move(call), row, std::move(respond)});
  }
  cv_.notify_one();
  return true;
}

void CommandDispatcher::drain() {
  std::unique_lock lock(mutex_);
  // Covers queued commands only; asynchronous ones are not waited for.
  idle_cv_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void CommandDispatcher::worker_loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping takes effect only once the queue is empty, so jobs already queued still run and
      // get their replies.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop; otherwise drain() could see an empty queue and an idle
      // worker while this job is still to run.
      busy_ = true;
    }
    Reply reply = run_row(*job.row, job.call);
    if (job.respond) job.respond(std::move(reply));
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_cv_.notify_all();
  }
}

}  // namespace kivo
