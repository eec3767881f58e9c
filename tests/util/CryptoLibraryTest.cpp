#include <string>

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include "platform/CryptoLibrary.h"

namespace
{
std::string Hex(const unsigned char* bytes, unsigned int length)
{
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i)
  {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}
}  // namespace

// The program's digest calls reach the library loaded on the first call, in
// each of the three forms the program uses.
TEST(CryptoLibrary, TheProgramsCallsReachTheLoadedLibrary)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // FIPS 180-2, appendix B.1.
  ASSERT_EQ(EVP_Digest("abc", 3, digest, &length, EVP_sha256(), nullptr), 1) << CCryptoLibrary::Process().Error();
  EXPECT_TRUE(CCryptoLibrary::Process().IsLoaded());
  EXPECT_EQ(Hex(digest, length), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // RFC 4231, test case 2.
  const std::string data = "what do ya want for nothing?";
  ASSERT_NE(HMAC(EVP_sha256(), "Jefe", 4, reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
                 &length),
            nullptr);
  EXPECT_EQ(Hex(digest, length), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(EVP_DigestInit_ex(context, EVP_md5(), nullptr), 1);
  ASSERT_EQ(EVP_DigestUpdate(context, "abc", 3), 1);
  ASSERT_EQ(EVP_DigestFinal_ex(context, digest, &length), 1);
  EVP_MD_CTX_free(context);
  EXPECT_EQ(Hex(digest, length), "900150983cd24fb0d6963f7d28e17f72");
}

// Without the library (or with a file that lacks one of its functions) the
// program still runs: every digest fails as OpenSSL reports a failure, and
// the table says why in the loader's words.
TEST(CryptoLibrary, AMissingLibraryFailsEveryDigestAndSaysWhy)
{
  const struct
  {
    const char* file;
    const char* named;
  } rows[] = {
      {"libcrypto-absent.so.3", "libcrypto-absent.so.3: cannot open shared object file"},
      {"libz.so.1", "EVP_md5"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.file);
    const CCryptoLibrary missing(row.file);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(missing.Error().find(row.named), std::string::npos) << missing.Error();
    EXPECT_EQ(missing.Md5(), nullptr);
    EXPECT_EQ(missing.Sha256(), nullptr);
    EXPECT_EQ(missing.ContextNew(), nullptr);
    missing.ContextFree(nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(missing.DigestInit(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(missing.DigestUpdate(nullptr, "abc", 3), 0);
    EXPECT_EQ(missing.DigestFinal(nullptr, digest, &length), 0);
    EXPECT_EQ(missing.Digest("abc", 3, digest, &length, nullptr, nullptr), 0);
    EXPECT_EQ(missing.Hmac(nullptr, "k", 1, digest, 0, digest, &length), nullptr);
  }
}
