// Credentials in the Secret Service (gnome-keyring and the like) through
// libsecret: one item per target name in the default collection, found by
// its "target" attribute, the blob kept as the item's secret.
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/credential_store.h"

namespace kivo::platform {
namespace {

const SecretSchema* credential_schema() {
  static const SecretSchema schema = {
      "com.kivo.manager.Credential",
      SECRET_SCHEMA_NONE,
      {
          {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

struct ErrorGuard {
  GError* error = nullptr;
  ~ErrorGuard() {
    if (error) g_error_free(error);
  }
};

// How long one store operation may take. A locked keyring whose unlock
// prompt cannot show, or a Secret Service that never answers, would
// otherwise hold the command thread (and every command after it) for good.
// KIVO_KEYRING_TIMEOUT_MS shortens it for tests.
std::chrono::milliseconds keyring_time_limit() {
  if (const char* v = std::getenv("KIVO_KEYRING_TIMEOUT_MS"); v && *v) {
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    if (*end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(10);
}

// "10 seconds", "0.3 seconds".
std::string seconds_text(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) text += "." + std::to_string(ms % 1000 / 100);
  return text + " seconds";
}

// Cancels its GCancellable once the time limit passes, unless the operation
// ended first (the destructor). libsecret's calls take the cancellable and
// give up with G_IO_ERROR_CANCELLED, dismissing a pending prompt.
class Deadline {
 public:
  Deadline() : limit_(keyring_time_limit()), watcher_([this] { watch(); }) {}
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  bool passed() const { return g_cancellable_is_cancelled(cancellable_); }
  SystemError error() const {
    return {kETimeout, "The keyring did not answer within " + seconds_text(limit_) +
                           "; unlock it and try again"};
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, limit_, [this] { return done_; })) g_cancellable_cancel(cancellable_);
  }

  GCancellable* cancellable_ = g_cancellable_new();
  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watcher_;  // last: starts once the members above exist
};

// The bus or the service is missing: no store to talk to at all.
bool service_unreachable(const GError* e) {
  return e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR ||
         e->domain == G_SPAWN_ERROR;
}

SystemError from_gerror(const GError* e, const Deadline& deadline) {
  if (deadline.passed()) return deadline.error();
  if (e->domain == SECRET_ERROR && e->code == SECRET_ERROR_IS_LOCKED)
    return {kEAccessDenied, "The keyring is locked: " + std::string(e->message)};
  if (service_unreachable(e))
    return {kEServiceNotActive, "The Secret Service is not available: " + std::string(e->message)};
  return {kEFail, e->message};
}

GHashTable* target_attributes(std::string_view target, const char* user = nullptr) {
  GHashTable* attrs = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
  g_hash_table_insert(attrs, const_cast<char*>("target"), g_strndup(target.data(), target.size()));
  if (user) g_hash_table_insert(attrs, const_cast<char*>("user"), g_strdup(user));
  return attrs;
}

class SecretServiceStore : public CredentialStore {
 public:
  std::optional<SystemError> write(const Credential& credential) override {
    ErrorGuard g;
    const Deadline deadline;
    SecretService* service = connect(g, deadline);
    if (!service) return from_gerror(g.error, deadline);
    GHashTable* attrs = target_attributes(credential.target, credential.user.c_str());
    SecretValue* value =
        secret_value_new(reinterpret_cast<const gchar*>(credential.blob.data()),
                         static_cast<gssize>(credential.blob.size()), "text/plain");
    // An item with the same attributes in the collection is replaced.
    const gboolean ok = secret_service_store_sync(service, credential_schema(), attrs,
                                                  SECRET_COLLECTION_DEFAULT,
                                                  credential.target.c_str(), value, deadline.cancellable(),
                                                  &g.error);
    secret_value_unref(value);
    g_hash_table_unref(attrs);
    g_object_unref(service);
    if (ok) return std::nullopt;
    return from_gerror(g.error, deadline);
  }

  std::variant<std::vector<std::uint8_t>, SystemError> read(std::string_view target) override {
    ErrorGuard g;
    const Deadline deadline;
    SecretService* service = connect(g, deadline);
    if (!service) return from_gerror(g.error, deadline);
    GHashTable* attrs = target_attributes(target);
    SecretValue* value =
        secret_service_lookup_sync(service, credential_schema(), attrs, deadline.cancellable(),
                                   &g.error);
    g_hash_table_unref(attrs);
    std::variant<std::vector<std::uint8_t>, SystemError> result;
    if (value) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      result = std::vector<std::uint8_t>(bytes, bytes + length);
      secret_value_unref(value);
    } else if (g.error) {
      result = from_gerror(g.error, deadline);
    } else if (default_collection_locked(service, deadline)) {
      // A locked keyring hides its items: that is no proof of "none stored".
      result = SystemError{kEAccessDenied, "The keyring is locked"};
    } else if (deadline.passed()) {
      result = deadline.error();  // the lock could not be asked about
    } else {
      result = SystemError{kENotFound, "Element not found."};
    }
    g_object_unref(service);
    return result;
  }

  std::optional<SystemError> remove(std::string_view target) override {
    ErrorGuard g;
    const Deadline deadline;
    SecretService* service = connect(g, deadline);
    if (!service) return from_gerror(g.error, deadline);
    GHashTable* attrs = target_attributes(target);
    const gboolean removed =
        secret_service_clear_sync(service, credential_schema(), attrs, deadline.cancellable(),
                                  &g.error);
    g_hash_table_unref(attrs);
    std::optional<SystemError> result;
    if (g.error) {
      result = from_gerror(g.error, deadline);
    } else if (!removed) {
      if (default_collection_locked(service, deadline))
        result = SystemError{kEAccessDenied, "The keyring is locked"};
      else if (deadline.passed())
        result = deadline.error();
      else
        result = SystemError{kENotFound, "Element not found."};
    }
    g_object_unref(service);
    return result;
  }

 private:
  static SecretService* connect(ErrorGuard& g, const Deadline& deadline) {
    return secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), &g.error);
  }

  static bool default_collection_locked(SecretService* service, const Deadline& deadline) {
    ErrorGuard g;
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE, deadline.cancellable(), &g.error);
    if (!collection) return false;
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked;
  }
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_service_store() {
  return std::make_shared<SecretServiceStore>();
}

}  // namespace kivo::platform
