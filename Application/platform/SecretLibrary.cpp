/*
 * Binds libsecret at run time and stands in for it towards the key store. A call enters through
 * one of the extern "C" functions, goes to the shared table from Process(), and from there through
 * a looked-up pointer into the real library. The first such call loads the library. The table is
 * either complete or has no pointers at all, so a method need only test its own pointer to know
 * whether the library can be used.
 */
#include "platform/SecretLibrary.h"

#include "platform/SharedLibrary.h"

const char* const CSecretLibrary::c_FileName = "libsecret-1.so.0";

CSecretLibrary::CSecretLibrary(const char* fileName)
{
  CSharedLibrary library(fileName);
  // Each lookup is its own statement joined with &=, which does not short-circuit, so every
  // pointer gets assigned even after a miss. Error() keeps the first miss: if only
  // secret_value_new is absent, the later lookups succeed but complete stays false.
  bool complete = library.LookUp("secret_password_lookupv_binary_sync", m_LookupBinarySync);
  complete &= library.LookUp("secret_password_storev_binary_sync", m_StoreBinarySync);
  complete &= library.LookUp("secret_value_new", m_ValueNew);
  complete &= library.LookUp("secret_value_get", m_ValueGet);
  complete &= library.LookUp("secret_value_unref", m_ValueUnref);
  complete &= library.LookUp("secret_service_get_sync", m_ServiceGetSync);
  // A library that lacks one function counts as none: every call fails alike.
  if (!complete)
    *this = CSecretLibrary(nullptr, library.Error());
}

// The function pointers keep their null initializers from the class, which is what makes every
// method take its failure path.
CSecretLibrary::CSecretLibrary(std::nullptr_t, const std::string& error) : m_Error(error) {}

const CSecretLibrary& CSecretLibrary::Process()
{
  // Never destroyed: the key store may still be asked after the statics are gone.
  static const CSecretLibrary& library = *new CSecretLibrary(c_FileName);
  return library;
}

void CSecretLibrary::Fail(GError** error) const
{
  // GLib copies the message and does nothing when the caller passed a null error pointer, so
  // callers that want no details are fine here.
  g_set_error_literal(error, g_quark_from_static_string("plumetra-library"), 0, m_Error.c_str());
}

SecretService* CSecretLibrary::ServiceGetSync(SecretServiceFlags flags, GCancellable* cancellable,
                                              GError** error) const
{
  if (m_ServiceGetSync)
    return m_ServiceGetSync(flags, cancellable, error);
  Fail(error);
  return nullptr;
}

SecretValue* CSecretLibrary::LookupBinarySync(const SecretSchema* schema, GHashTable* attributes,
                                              GCancellable* cancellable, GError** error) const
{
  if (m_LookupBinarySync)
    return m_LookupBinarySync(schema, attributes, cancellable, error);
  Fail(error);
  return nullptr;
}

gboolean CSecretLibrary::StoreBinarySync(const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
                                         const gchar* label, SecretValue* value, GCancellable* cancellable,
                                         GError** error) const
{
  if (m_StoreBinarySync)
    return m_StoreBinarySync(schema, attributes, collection, label, value, cancellable, error);
  Fail(error);
  return FALSE;
}

SecretValue* CSecretLibrary::ValueNew(const gchar* secret, gssize length, const gchar* contentType) const
{
  // There is no GError to fill here, so null is the only sign of failure.
  return m_ValueNew ? m_ValueNew(secret, length, contentType) : nullptr;
}

const gchar* CSecretLibrary::ValueGet(SecretValue* value, gsize* length) const
{
  if (m_ValueGet)
    return m_ValueGet(value, length);
  // The length is zeroed so that a caller reading it after a null result sees an empty value
  // instead of an uninitialized number.
  if (length)
    *length = 0;
  return nullptr;
}

void CSecretLibrary::ValueUnref(gpointer value) const
{
  if (m_ValueUnref)
    m_ValueUnref(value);
}

// The libsecret functions the key store calls.
extern "C"
{
// These definitions carry libsecret's own names, yet do not call themselves: the table's pointers
// come from dlsym on the library's handle, not from the program's symbols.
SecretService* secret_service_get_sync(SecretServiceFlags flags, GCancellable* cancellable, GError** error)
{
  return CSecretLibrary::Process().ServiceGetSync(flags, cancellable, error);
}

SecretValue* secret_password_lookupv_binary_sync(const SecretSchema* schema, GHashTable* attributes,
                                                 GCancellable* cancellable, GError** error)
{
  return CSecretLibrary::Process().LookupBinarySync(schema, attributes, cancellable, error);
}

gboolean secret_password_storev_binary_sync(const SecretSchema* schema, GHashTable* attributes,
                                            const gchar* collection, const gchar* label, SecretValue* value,
                                            GCancellable* cancellable, GError** error)
{
  return CSecretLibrary::Process().StoreBinarySync(schema, attributes, collection, label, value, cancellable, error);
}

SecretValue* secret_value_new(const gchar* secret, gssize length, const gchar* content_type)
{
  return CSecretLibrary::Process().ValueNew(secret, length, content_type);
}

const gchar* secret_value_get(SecretValue* value, gsize* length)
{
  return CSecretLibrary::Process().ValueGet(value, length);
}

void secret_value_unref(gpointer value)
{
  CSecretLibrary::Process().ValueUnref(value);
}
}
