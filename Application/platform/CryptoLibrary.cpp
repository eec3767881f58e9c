/*
 * Supplies OpenSSL digest calls under their usual C names and passes each one on to a table of
 * function pointers found in libcrypto at run time. A call such as EVP_DigestUpdate() fetches the
 * shared table from Process(), whose first use loads the library; the table's method then calls
 * through its pointer or returns OpenSSL's failure value. The constructor leaves the table either
 * full or empty, so a run of init, update and final can't find one step present and the next
 * absent.
 */
#include "platform/CryptoLibrary.h"

#include <openssl/hmac.h>

#include "platform/SharedLibrary.h"
#include "util/Log.h"

const char* const CCryptoLibrary::c_FileName = "libcrypto.so.3";

CCryptoLibrary::CCryptoLibrary(const char* fileName)
{
  // The pointers outlive this local object, so the library has to stay loaded after it is
  // destroyed.
  CSharedLibrary library(fileName);
  bool complete = library.LookUp("EVP_md5", m_Md5);
  // The &= makes every lookup run and keeps `complete` false after one miss, whatever the later
  // ones find. If only HMAC were missing, the eight pointers found would be dropped again below.
  complete &= library.LookUp("EVP_sha256", m_Sha256);
  complete &= library.LookUp("EVP_MD_CTX_new", m_ContextNew);
  complete &= library.LookUp("EVP_MD_CTX_free", m_ContextFree);
  complete &= library.LookUp("EVP_DigestInit_ex", m_DigestInit);
  complete &= library.LookUp("EVP_DigestUpdate", m_DigestUpdate);
  complete &= library.LookUp("EVP_DigestFinal_ex", m_DigestFinal);
  complete &= library.LookUp("HMAC", m_Hmac);
  complete &= library.LookUp("EVP_Digest", m_Digest);
  // A library that lacks one function counts as none: every call fails alike.
  if (!complete)
    *this = CCryptoLibrary(nullptr, library.Error());
}

CCryptoLibrary::CCryptoLibrary(std::nullptr_t, const std::string& error) : m_Error(error) {}

const CCryptoLibrary& CCryptoLibrary::Process()
{
  // Never destroyed: a worker thread may still digest after the statics are gone.
  static const CCryptoLibrary& library = *[] {
    // A failed load is kept too: later calls get the same empty table and don't try the file
    // again.
    auto* loaded = new CCryptoLibrary(c_FileName);
    if (!loaded->IsLoaded())
      CLog::ErrorArgs(L"CCryptoLibrary::Process(): No digests can be made: %s", wxString::FromUTF8(loaded->Error()));
    return loaded;
  }();
  return library;
}

const EVP_MD* CCryptoLibrary::Md5() const
{
  return m_Md5 ? m_Md5() : nullptr;
}

const EVP_MD* CCryptoLibrary::Sha256() const
{
  return m_Sha256 ? m_Sha256() : nullptr;
}

EVP_MD_CTX* CCryptoLibrary::ContextNew() const
{
  return m_ContextNew ? m_ContextNew() : nullptr;
}

void CCryptoLibrary::ContextFree(EVP_MD_CTX* context) const
{
  // An empty table never handed out a context, so there is nothing to release.
  if (m_ContextFree)
    m_ContextFree(context);
}

int CCryptoLibrary::DigestInit(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) const
{
  return m_DigestInit ? m_DigestInit(context, type, engine) : 0;
}

int CCryptoLibrary::DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count) const
{
  return m_DigestUpdate ? m_DigestUpdate(context, data, count) : 0;
}

int CCryptoLibrary::DigestFinal(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) const
{
  // On the 0 path neither `digest` nor `length` is written, so callers must check the result
  // before reading them.
  return m_DigestFinal ? m_DigestFinal(context, digest, length) : 0;
}

int CCryptoLibrary::Digest(const void* data, size_t count, unsigned char* digest, unsigned int* length,
                           const EVP_MD* type, ENGINE* engine) const
{
  return m_Digest ? m_Digest(data, count, digest, length, type, engine) : 0;
}

unsigned char* CCryptoLibrary::Hmac(const EVP_MD* type, const void* key, int keyLength, const unsigned char* data,
                                    size_t count, unsigned char* digest, unsigned int* length) const
{
  return m_Hmac ? m_Hmac(type, key, keyLength, data, count, digest, length) : nullptr;
}

// The OpenSSL functions the program calls.
extern "C"
{
// The lookup has to find libcrypto's own function and not this one of the same name, or the call
// would come back here without end.
const EVP_MD* EVP_md5(void)
{
  return CCryptoLibrary::Process().Md5();
}

const EVP_MD* EVP_sha256(void)
{
  return CCryptoLibrary::Process().Sha256();
}

EVP_MD_CTX* EVP_MD_CTX_new(void)
{
  return CCryptoLibrary::Process().ContextNew();
}

void EVP_MD_CTX_free(EVP_MD_CTX* context)
{
  CCryptoLibrary::Process().ContextFree(context);
}

int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine)
{
  return CCryptoLibrary::Process().DigestInit(context, type, engine);
}

int EVP_DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count)
{
  return CCryptoLibrary::Process().DigestUpdate(context, data, count);
}

int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length)
{
  return CCryptoLibrary::Process().DigestFinal(context, digest, length);
}

int EVP_Digest(const void* data, size_t count, unsigned char* digest, unsigned int* length, const EVP_MD* type,
               ENGINE* engine)
{
  return CCryptoLibrary::Process().Digest(data, count, digest, length, type, engine);
}

unsigned char* HMAC(const EVP_MD* type, const void* key, int keyLength, const unsigned char* data, size_t count,
                    unsigned char* digest, unsigned int* length)
{
  return CCryptoLibrary::Process().Hmac(type, key, keyLength, data, count, digest, length);
}
}
