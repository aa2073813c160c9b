/*
 * One mutex guards a shared pointer that is filled on first request and swapped on install;
 * callers hold their own reference, so a replaced store lives until they drop it.
 */
#include "platform/credential_store.h"

#include <mutex>

namespace kivo::platform {
namespace {

std::mutex g_store_mutex;
std::shared_ptr<CredentialStore> g_store;  // guarded by g_store_mutex

}  // namespace

std::shared_ptr<CredentialStore> credential_store() {
  std::lock_guard lock(g_store_mutex);
  if (!g_store) g_store = make_secret_service_store();
  return g_store;
}

void install_credential_store(std::shared_ptr<CredentialStore> store) {
  std::lock_guard lock(g_store_mutex);
  g_store = std::move(store);
}

}  // namespace kivo::platform
