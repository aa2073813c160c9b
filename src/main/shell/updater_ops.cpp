// updater:* operations: the self-updater of main/updater/ run on worker
// threads, its download events sent to the calling window as
// "updater-download" events ({event: "Started", data: {contentLength}},
// {event: "Progress", data: {chunkLength}}, {event: "Finished"}).
#include <chrono>
#include <memory>
#include <thread>

#include "config/app_config.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/shell_ops.h"
#include "main/updater/program_file.h"
#include "main/updater/updater.h"
#include "core/logger.h"

namespace kivo::shell {
namespace {

constexpr const char* kDownloadEvent = "updater-download";

// Built on first use and shared by both operations. The initialisation of a local static is
// thread-safe, which matters because the first call comes from a worker thread. The settings are
// read that one time, so later configuration changes do not reach it.
updater::Updater& the_updater() {
  static updater::Updater u([] {
    updater::UpdaterSettings s;
    s.endpoint = config::settings().updater_endpoint;
    s.public_key = config::settings().updater_pubkey;
    s.current_version = std::string(config::kVersion);
    s.program_file = updater::running_program_file();
    s.http.allow_http = config::kDevelopment;
    return s;
  }());
  return u;
}

// Runs `work` on its own thread and answers on the main thread.
void in_background(ShellCall& call, std::function<Reply()> work) {
  // The thread outlives the call, so it takes what it needs with it: `done` is moved out, and the
  // caller must not answer through `call` afterwards. `work` has to turn failures into a Reply,
  // since an exception leaving a thread function terminates the program.
  std::thread([&shell = call.shell, done = std::move(call.done), work = std::move(work)] {
    Reply reply = work();
    shell.run_on_main([done, reply = std::move(reply)] { done(reply); });
  }).detach();
}

void check(ShellCall& call) {
  in_background(call, [] {
    auto result = the_updater().check();
    if (!result.ok) {
      log_line("updater", "check failed: " + result.error);
      return Reply::failure(result.error);
    }
    // Being up to date is a success with null, so the page can tell it from a failed check.
    if (!result.update) return Reply::success(nullptr);
    const auto& u = *result.update;
    log_line("updater", "update available: " + u.version);
    return Reply::success(Json{{"version", u.version},
                               {"currentVersion", std::string(config::kVersion)},
                               {"body", u.notes ? Json(*u.notes) : Json(nullptr)},
                               {"date", u.pub_date.empty() ? Json(nullptr) : Json(u.pub_date)}});
  });
}

// Progress chunks are summed and sent at most every 100 ms, so a fast
// download does not flood the page with events.
class ProgressRelay {
 public:
  ProgressRelay(GtkShell& shell, std::string label) : shell_(shell), label_(std::move(label)) {}

  void started(std::optional<std::uint64_t> length) {
    send({{"event", "Started"},
          {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
  }
  void progress(std::uint64_t chunk) {
    pending_ += chunk;
    const auto now = std::chrono::steady_clock::now();
    // `last_` starts at the clock's epoch, so the first chunk normally goes out at once. With 10
    // kB chunks at 0, 40, 80 and 120 ms, the page gets 10 kB at 0 ms and 30 kB at 120 ms.
    if (now - last_ >= std::chrono::milliseconds(100)) flush(now);
  }
  void finished() {
    // The bytes held back since the last event go first, so the chunk lengths add up to the whole
    // before "Finished".
    flush(std::chrono::steady_clock::now());
    send({{"event", "Finished"}});
  }

 private:
  void flush(std::chrono::steady_clock::time_point now) {
    last_ = now;
    if (pending_ == 0) return;
    send({{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
  }
  void send(Json payload) {
    // Captures the shell and a copy of the label instead of `this`, so a queued event stays valid
    // after the relay is gone.
    shell_.run_on_main([&shell = shell_, label = label_, payload = std::move(payload)] {
      shell.emit_to(label, kDownloadEvent, payload);
    });
  }

  GtkShell& shell_;
  std::string label_;
  std::uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

void download_and_install(ShellCall& call) {
  const std::string version = text_arg(call.args, "version");
  if (version.empty()) return call.done(Reply::failure("version missing"));
  // Shared by both callbacks and the work itself, so one byte count serves them and lives as long
  // as the thread needs it.
  auto relay = std::make_shared<ProgressRelay>(call.shell, call.caller);
  in_background(call, [version, relay] {
    updater::DownloadEvents events{[relay](auto length) { relay->started(length); },
                                   [relay](auto chunk) { relay->progress(chunk); }};
    log_line("updater", "installing " + version);
    auto error = the_updater().download_and_install(version, events);
    if (!error.empty()) {
      log_line("updater", "install of " + version + " failed: " + error);
      return Reply::failure(error);
    }
    // Reached only after a successful install; on failure the page gets the failure reply and no
    // "Finished" event.
    relay->finished();
    log_line("updater", "installed " + version + "; waiting for the restart");
    return Reply::success(nullptr);
  });
}

}  // namespace

void add_updater_ops(OpTable& t) {
  t["updater:check"] = check;
  t["updater:download_and_install"] = download_and_install;
}

}  // namespace kivo::shell
