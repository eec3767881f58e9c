/*
 * Wraps one OpenSSL digest per context: start, updates as needed, then finish. A failure at the
 * start or in an update drops the EVP context, so MD5Final() gives zeros instead of the digest of
 * partial data.
 */
#include "util/Md5.h"

#include <cstring>

#include <openssl/evp.h>

#include "util/Log.h"

void Md5EvpDeleter::operator()(evp_md_ctx_st* context) const
{
  EVP_MD_CTX_free(context);
}

void MD5Init(MD5Context* context)
{
  if (!context)
    return;
  context->evp.reset(EVP_MD_CTX_new());
  if (context->evp && EVP_DigestInit_ex(context->evp.get(), EVP_md5(), nullptr) != 1)
    context->evp.reset();
  if (!context->evp)
    CLog::Error(L"MD5Init(): The digest could not be started.");
}

void MD5Update(MD5Context* context, const unsigned char* data, unsigned int length)
{
  if (!context || !context->evp || (!data && length > 0))
    return;
  if (EVP_DigestUpdate(context->evp.get(), data, length) != 1)
    context->evp.reset();
}

void MD5Final(unsigned char digest[16], MD5Context* context)
{
  std::memset(digest, 0, 16);
  if (!context || !context->evp)
    return;
  // EVP_DigestFinal_ex() may write up to EVP_MAX_MD_SIZE bytes, more than the caller's 16.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context->evp.get(), out, &length) == 1 && length == 16)
    std::memcpy(digest, out, 16);
  context->evp.reset();
}
