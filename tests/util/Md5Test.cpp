/*
 * Checks the MD5 functions against published digests, compared as lowercase hex, and checks the
 * digest of a context that MD5Init was never called for. The normal order of calls is MD5Init, any
 * number of MD5Update, then MD5Final.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "util/Md5.h"

namespace
{
// The high half of a byte comes first: 0xd4 gives digit 13, then digit 4, so "d4".
std::string Hex(const unsigned char* bytes, size_t length)
{
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < length; ++i)
  {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}
}  // namespace

TEST(Md5, MatchesTheReferenceSuite)
{
  // RFC 1321, appendix A.5.
  const std::pair<std::string, const char*> rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    MD5Context context;
    MD5Init(&context);
    // Fed in two pieces: the digest must not depend on how the bytes arrive.
    size_t half = row.first.size() / 2;
    // The empty text makes two updates of length 0, "abc" is split into 1 and 2 bytes, and the 80
    // digits into 40 and 40, so that MD5's 64-byte block is filled in the middle of the second
    // piece.
    MD5Update(&context, reinterpret_cast<const unsigned char*>(row.first.data()),
              static_cast<unsigned>(half));
    MD5Update(&context, reinterpret_cast<const unsigned char*>(row.first.data()) + half,
              static_cast<unsigned>(row.first.size() - half));
    unsigned char digest[16];
    MD5Final(digest, &context);
    EXPECT_EQ(row.second, Hex(digest, sizeof(digest)));
  }
}

TEST(Md5, UnstartedContextGivesZeros)
{
  MD5Context context;
  unsigned char digest[16];
  // Filled with another value first, so that zeros afterwards show that MD5Final wrote all 16
  // bytes.
  std::memset(digest, 0xaa, sizeof(digest));
  MD5Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
  MD5Final(digest, &context);
  EXPECT_EQ(std::string(32, '0'), Hex(digest, sizeof(digest)));
}
