// Private to platform/SecretLibrary.cpp and its test; not to be included by
// any header.
//
// libsecret's functions, looked up in the library when the key store is
// first asked: most starts never read or store a password there, and the
// library was loaded and relocated at every start. SecretLibrary.cpp defines
// the libsecret functions the key store calls, forwarding to the process's
// table, so the key store calls libsecret as it always did. The key store
// uses the vector forms of the lookup and store calls, which a forwarding
// definition can pass on as they are.
//
// Thread: any. The process's table is made once, by whichever thread calls
// first, under the guard of a function-local static.
#pragma once

#include <cstddef>
#include <string>

#include <libsecret/secret.h>

class CSecretLibrary
{
public:
  // The library's ABI name, as the system loader looks it up.
  static const char* const c_FileName;

  // Loads fileName for good and looks up every function the key store
  // calls. When the file or one function is missing, no function is set and
  // Error() holds the system loader's words: the calls that take a GError
  // fail with them, as they fail when no Secret Service answers, and every
  // other call gives nothing.
  explicit CSecretLibrary(const char* fileName);

  static const CSecretLibrary& Process();

  bool IsLoaded() const { return m_ServiceGetSync != nullptr; }
  const std::string& Error() const { return m_Error; }

  SecretService* ServiceGetSync(SecretServiceFlags flags, GCancellable* cancellable, GError** error) const;
  SecretValue* LookupBinarySync(const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
                                GError** error) const;
  gboolean StoreBinarySync(const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
                           const gchar* label, SecretValue* value, GCancellable* cancellable, GError** error) const;
  SecretValue* ValueNew(const gchar* secret, gssize length, const gchar* contentType) const;
  const gchar* ValueGet(SecretValue* value, gsize* length) const;
  void ValueUnref(gpointer value) const;

private:
  // A table with no function, failing with `error`.
  CSecretLibrary(std::nullptr_t, const std::string& error);

  void Fail(GError** error) const;

  std::string m_Error;
  SecretService* (*m_ServiceGetSync)(SecretServiceFlags, GCancellable*, GError**) = nullptr;
  SecretValue* (*m_LookupBinarySync)(const SecretSchema*, GHashTable*, GCancellable*, GError**) = nullptr;
  gboolean (*m_StoreBinarySync)(const SecretSchema*, GHashTable*, const gchar*, const gchar*, SecretValue*,
                                GCancellable*, GError**) = nullptr;
  SecretValue* (*m_ValueNew)(const gchar*, gssize, const gchar*) = nullptr;
  const gchar* (*m_ValueGet)(SecretValue*, gsize*) = nullptr;
  void (*m_ValueUnref)(gpointer) = nullptr;
};
