/*
 * Gathers the compiled configuration, the settings and the page's script hashes into one
 * AppContext, and checks that the program can start from it. load_app_context runs
 * build_app_context on a temporary thread and waits for it, passing input and result through a Job
 * on its own stack. A failed build ends the process, so a caller that gets a context back has a
 * complete one.
 */
#include "config/app_context.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "config/assets.h"
#include "config/permissions.h"

namespace kivo::config {

// On failure, out stays partly filled; use it only when the result is true.
bool build_app_context(AppContext& out, std::string& reason) {
  out.product_name = std::string(kProductName);
  out.version = std::string(kVersion);
  out.main_window = kMainWindow;
  out.settings = settings();
  out.window_labels.assign(std::begin(kWindowLabels), std::end(kWindowLabels));
  if (allowed_operation_count() == 0) {
    reason = "empty permission set";
    return false;
  }
  out.shared_script_hashes = assets::shared_script_hashes();
  out.index_script_hashes = assets::index_script_hashes();
  out.asset_count = assets::table().size();
  // Decompresses the whole page just to prove that it can be read; the text is discarded.
  if (!assets::read("/index.html")) {
    reason = "the embedded page has no readable /index.html";
    return false;
  }
  return true;
}

namespace {

struct Job {
  AppContext context;
  std::string reason;
  bool ok = false;
};

void* build_on_thread(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->ok = build_app_context(job->context, job->reason);
  return nullptr;
}

}  // namespace

AppContext load_app_context() {
  Job job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 8u << 20 is 8 * 1048576 = 8388608 bytes.
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, build_on_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    std::exit(101);
  }
  pthread_setname_np(thread, "app-context");
  // Must come before job is read or goes out of scope, as the thread writes into it until it ends.
  pthread_join(thread, nullptr);
  if (!job.ok) {
    std::fprintf(stderr, "the generated application context failed during its creation: %s\n",
                 job.reason.c_str());
    std::exit(101);
  }
  return job.context;
}

}  // namespace kivo::config
