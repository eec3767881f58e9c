// The MD5 message digest (RFC 1321) behind the task services' request
// signatures, computed by OpenSSL's EVP interface. A context serves one
// digest at a time and belongs to one thread.
#pragma once

#include <memory>

struct evp_md_ctx_st;

struct Md5EvpDeleter
{
  void operator()(evp_md_ctx_st* context) const;
};

struct MD5Context
{
  std::unique_ptr<evp_md_ctx_st, Md5EvpDeleter> evp;
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const unsigned char* data, unsigned int length);
// Writes the 16-byte digest and clears the context; a context that was never
// initialised (or whose digest failed) gives 16 zero bytes.
void MD5Final(unsigned char digest[16], MD5Context* context);
