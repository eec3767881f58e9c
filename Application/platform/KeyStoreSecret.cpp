/*
 * Stores and fetches binary secrets as Secret Service items found by two text attributes, service
 * and account. Both public calls first ask whether the service can be reached, so an absent store
 * is told apart from a refusal, and then go through the same lookup. Adding depends on that lookup
 * running before the store call, because libsecret itself replaces an item with equal attributes.
 * Small deleters hand each libsecret or GLib result to its own release function on every return
 * path.
 */
#include "platform/KeyStore.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <libsecret/secret.h>
#include <unistd.h>

#include "util/Log.h"

namespace
{
const char c_Service[] = "Plumetra";

const SecretSchema* Schema()
{
  // SECRET_SCHEMA_NONE makes the schema name part of the match, so changing the name or either
  // attribute would leave items already stored unfound. The null entry ends the attribute list.
  static const SecretSchema schema = {"org.plumetra.Password",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct GErrorDeleter
{
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct SecretValueDeleter
{
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueDeleter>;

struct HashTableDeleter
{
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableDeleter>;

// The item's attributes for the vector forms of libsecret's calls, which the
// key store uses because they pass through a forwarding definition as they
// are (platform/SecretLibrary.h). The table borrows both texts.
HashTablePtr Attributes(const std::string& account)
{
  // Made without destroy functions, so freeing the table leaves the borrowed texts alone. The
  // account string must outlive the table; the callers use the table only within one full
  // expression.
  HashTablePtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(attributes.get(), const_cast<char*>("service"), const_cast<char*>(c_Service));
  g_hash_table_insert(attributes.get(), const_cast<char*>("account"), const_cast<char*>(account.c_str()));
  return attributes;
}

// GDBus would otherwise try to autolaunch a session bus on the X display when
// none is configured, leaving a stray bus daemon behind: no bus means no store.
bool HasSessionBus()
{
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  // An address that is set but empty counts as unset and falls through to the runtime directory.
  if (address && *address)
    return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime)
    return false;
  // With XDG_RUNTIME_DIR=/run/user/1000 this tests /run/user/1000/bus. Only existence is checked;
  // whether anything answers shows in the service call.
  std::string socket = std::string(runtime) + "/bus";
  return access(socket.c_str(), F_OK) == 0;
}

// libsecret keeps the service connection once it has one, so this only
// talks to the bus the first time (and again after a failed attempt).
bool IsAvailable()
{
  if (!HasSessionBus())
    return false;
  GError* raw = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
  GErrorPtr error(raw);
  if (!service)
  {
    CLog::VerboseArgs(L"CKeyStore: No Secret Service answers: %S", error ? error->message : "");
    return false;
  }
  g_object_unref(service);
  return true;
}

// An empty result has two meanings: with `error` null there is no such item, with `error` set the
// lookup itself failed.
SecretValuePtr Lookup(const std::string& account, GErrorPtr& error)
{
  GError* raw = nullptr;
  SecretValue* value =
      secret_password_lookupv_binary_sync(Schema(), Attributes(account).get(), nullptr, &raw);
  error.reset(raw);
  return SecretValuePtr(value);
}
}  // namespace

CKeyStore::eResult CKeyStore::Add(const wxString& account, const void* secret, size_t length)
{
  if (!IsAvailable())
    return KEYSTORE_UNAVAILABLE;

  std::string name = account.utf8_string();
  GErrorPtr error;
  // Lookup must run first, as it fills `error`. A failed lookup also stops here, since it cannot
  // rule out an existing item that the store call would replace.
  if (Lookup(name, error) || error)
    return KEYSTORE_FAILED;

  SecretValuePtr value(secret_value_new(static_cast<const gchar*>(secret), static_cast<gssize>(length),
                                        "application/octet-stream"));
  // The label, such as "Plumetra: name", is for display in the desktop's tools; lookups go by the
  // attributes.
  std::string label = std::string(c_Service) + ": " + name;
  GError* raw = nullptr;
  gboolean stored = secret_password_storev_binary_sync(Schema(), Attributes(name).get(), SECRET_COLLECTION_DEFAULT,
                                                       label.c_str(), value.get(), nullptr, &raw);
  error.reset(raw);
  if (!stored)
  {
    CLog::WarningArgs(L"CKeyStore::Add(): The key store refused the item: %S", error ? error->message : "");
    return KEYSTORE_FAILED;
  }
  return KEYSTORE_OK;
}

CKeyStore::eResult CKeyStore::Find(const wxString& account, wxMemoryBuffer& secret)
{
  if (!IsAvailable())
    return KEYSTORE_UNAVAILABLE;

  GErrorPtr error;
  SecretValuePtr value = Lookup(account.utf8_string(), error);
  // A missing item and a failed lookup both end here, and `secret` has not been touched yet.
  if (!value)
    return KEYSTORE_FAILED;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // The bytes belong to `value`, so they are copied out before it is released. An empty item
  // appends nothing and still counts as found.
  if (bytes && length)
    secret.AppendData(bytes, length);
  return KEYSTORE_OK;
}
