// Private to platform/CryptoLibrary.cpp and its test; not to be included by
// any header.
//
// The digest functions of OpenSSL's libcrypto, looked up in the library when
// the first digest asks for one. libcrypto holds some twenty thousand
// relocations, which every start paid in the system loader, while the
// program digests only now and then (an alarm program's record, a sign-in's
// challenge, an MD5 sum). CryptoLibrary.cpp defines the functions the program
// calls, forwarding to the process's table, so the callers use OpenSSL as
// they always did. libcurl, loaded later, shares the same loaded libcrypto.
//
// Thread: any. The process's table is made once, by whichever thread calls
// first, under the guard of a function-local static.
#pragma once

#include <cstddef>
#include <string>

#include <openssl/evp.h>

class CCryptoLibrary
{
public:
  // The library's ABI name, as the system loader looks it up.
  static const char* const c_FileName;

  // Loads fileName for good and looks up every function the program calls.
  // When the file or one function is missing, no function is set and
  // Error() holds the system loader's words; every call then fails as
  // OpenSSL reports a failure: a null result or 0.
  explicit CCryptoLibrary(const char* fileName);

  // The process's table, loaded on the first call; a load that fails is
  // logged once.
  static const CCryptoLibrary& Process();

  bool IsLoaded() const { return m_Digest != nullptr; }
  const std::string& Error() const { return m_Error; }

  const EVP_MD* Md5() const;
  const EVP_MD* Sha256() const;
  EVP_MD_CTX* ContextNew() const;
  void ContextFree(EVP_MD_CTX* context) const;
  int DigestInit(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) const;
  int DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count) const;
  int DigestFinal(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) const;
  int Digest(const void* data, size_t count, unsigned char* digest, unsigned int* length, const EVP_MD* type,
             ENGINE* engine) const;
  unsigned char* Hmac(const EVP_MD* type, const void* key, int keyLength, const unsigned char* data, size_t count,
                      unsigned char* digest, unsigned int* length) const;

private:
  // A table with no function, failing with `error`.
  CCryptoLibrary(std::nullptr_t, const std::string& error);

  std::string m_Error;
  const EVP_MD* (*m_Md5)() = nullptr;
  const EVP_MD* (*m_Sha256)() = nullptr;
  EVP_MD_CTX* (*m_ContextNew)() = nullptr;
  void (*m_ContextFree)(EVP_MD_CTX*) = nullptr;
  int (*m_DigestInit)(EVP_MD_CTX*, const EVP_MD*, ENGINE*) = nullptr;
  int (*m_DigestUpdate)(EVP_MD_CTX*, const void*, size_t) = nullptr;
  int (*m_DigestFinal)(EVP_MD_CTX*, unsigned char*, unsigned int*) = nullptr;
  int (*m_Digest)(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*, ENGINE*) = nullptr;
  unsigned char* (*m_Hmac)(const EVP_MD*, const void*, int, const unsigned char*, size_t, unsigned char*,
                           unsigned int*) = nullptr;
};
