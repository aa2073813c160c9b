// Credentials in the Secret Service (gnome-keyring and the like) through
// libsecret: one item per target name in the default collection, found by
// its "target" attribute, the blob kept as the item's secret.
#include <libsecret/secret.h>

#include <string>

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

// The bus or the service is missing: no store to talk to at all.
bool service_unreachable(const GError* e) {
  return e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR ||
         e->domain == G_SPAWN_ERROR;
}

SystemError from_gerror(const GError* e) {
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
    SecretService* service = connect(g);
    if (!service) return from_gerror(g.error);
    GHashTable* attrs = target_attributes(credential.target, credential.user.c_str());
    SecretValue* value =
        secret_value_new(reinterpret_cast<const gchar*>(credential.blob.data()),
                         static_cast<gssize>(credential.blob.size()), "text/plain");
    // An item with the same attributes in the collection is replaced.
    const gboolean ok = secret_service_store_sync(service, credential_schema(), attrs,
                                                  SECRET_COLLECTION_DEFAULT,
                                                  credential.target.c_str(), value, nullptr,
                                                  &g.error);
    secret_value_unref(value);
    g_hash_table_unref(attrs);
    g_object_unref(service);
    if (ok) return std::nullopt;
    return from_gerror(g.error);
  }

  std::variant<std::vector<std::uint8_t>, SystemError> read(std::string_view target) override {
    ErrorGuard g;
    SecretService* service = connect(g);
    if (!service) return from_gerror(g.error);
    GHashTable* attrs = target_attributes(target);
    SecretValue* value =
        secret_service_lookup_sync(service, credential_schema(), attrs, nullptr, &g.error);
    g_hash_table_unref(attrs);
    std::variant<std::vector<std::uint8_t>, SystemError> result;
    if (value) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      result = std::vector<std::uint8_t>(bytes, bytes + length);
      secret_value_unref(value);
    } else if (g.error) {
      result = from_gerror(g.error);
    } else if (default_collection_locked(service)) {
      // A locked keyring hides its items: that is no proof of "none stored".
      result = SystemError{kEAccessDenied, "The keyring is locked"};
    } else {
      result = SystemError{kENotFound, "Element not found."};
    }
    g_object_unref(service);
    return result;
  }

  std::optional<SystemError> remove(std::string_view target) override {
    ErrorGuard g;
    SecretService* service = connect(g);
    if (!service) return from_gerror(g.error);
    GHashTable* attrs = target_attributes(target);
    const gboolean removed =
        secret_service_clear_sync(service, credential_schema(), attrs, nullptr, &g.error);
    g_hash_table_unref(attrs);
    std::optional<SystemError> result;
    if (g.error) {
      result = from_gerror(g.error);
    } else if (!removed) {
      result = default_collection_locked(service)
                   ? SystemError{kEAccessDenied, "The keyring is locked"}
                   : SystemError{kENotFound, "Element not found."};
    }
    g_object_unref(service);
    return result;
  }

 private:
  static SecretService* connect(ErrorGuard& g) {
    return secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &g.error);
  }

  static bool default_collection_locked(SecretService* service) {
    ErrorGuard g;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &g.error);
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
