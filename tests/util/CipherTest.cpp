/*
 * Checks a stream cipher with known key streams and then with a salt. Setup turns a key into a
 * 256-byte state, and Crypt uses that state to encipher bytes in place. Encrypt returns the salt
 * followed by the enciphered bytes. Encrypt and Decrypt both append the salt to the caller's key
 * buffer, so each call here gets a freshly built key.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "util/Cipher.h"

namespace
{
using testing_text::Bytes;
using testing_text::Text;

// Writes the high half of a byte before the low half, so 0xbb 0xf3 reads "bbf3" as in the table
// below. The bytes must be unsigned, or the shift could give a negative index.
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

TEST(Cipher, KeyStreamMatchesKnownVectors)
{
  struct Row
  {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Row rows[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.key);
    CCipher::State state = CCipher::Setup(Bytes(row.key));
    std::string data = row.plain;
    CCipher::Crypt(state, reinterpret_cast<unsigned char*>(&data[0]), data.size());
    EXPECT_EQ(row.cipher, Hex(reinterpret_cast<const unsigned char*>(data.data()), data.size()));
  }
}

TEST(Cipher, EncryptSaltsAndDecryptReverses)
{
  // The explicit length 7 keeps the zero byte at the end, so a text cut at its first zero would
  // fail here.
  const std::string plain("secret\0", 7);
  wxMemoryBuffer data = Bytes(plain);
  wxMemoryBuffer key = Bytes("seed");
  wxMemoryBuffer sealed = CCipher::Encrypt(data, key);

  ASSERT_EQ(CCipher::c_SaltLength + plain.size(), sealed.GetDataLen());
  std::string salt = Text(sealed).substr(0, CCipher::c_SaltLength);
  EXPECT_EQ("seed" + salt, Text(key));                                // the salt extends the key
  EXPECT_EQ(Text(sealed).substr(CCipher::c_SaltLength), Text(data));  // enciphered in place
  EXPECT_NE(plain, Text(data));

  wxMemoryBuffer decryptKey = Bytes("seed");
  std::string before = Text(sealed);
  EXPECT_EQ(plain, Text(CCipher::Decrypt(sealed, decryptKey)));
  EXPECT_EQ(before, Text(sealed));
  EXPECT_EQ("seed" + salt, Text(decryptKey));

  // Nothing reports a wrong key: the result is merely other bytes.
  wxMemoryBuffer wrongKey = Bytes("Seed");
  EXPECT_NE(plain, Text(CCipher::Decrypt(sealed, wrongKey)));
}

TEST(Cipher, EverySaltIsNew)
{
  // Salts once came from a generator seeded with the time, so two secrets
  // stored in the same second shared one.
  std::vector<std::string> salts;
  for (int i = 0; i < 8; ++i)
  {
    wxMemoryBuffer data = Bytes("same");
    wxMemoryBuffer key = Bytes("k");
    salts.push_back(Text(CCipher::Encrypt(data, key)).substr(0, CCipher::c_SaltLength));
  }
  for (size_t i = 0; i < salts.size(); ++i)
    for (size_t j = i + 1; j < salts.size(); ++j) EXPECT_NE(salts[i], salts[j]);
}

TEST(Cipher, DecryptNeedsMoreThanASalt)
{
  for (size_t length : {0, 1, 10})
  {
    SCOPED_TRACE(length);
    wxMemoryBuffer key = Bytes("k");
    EXPECT_EQ(0u, CCipher::Decrypt(Bytes(std::string(length, 'x')), key).GetDataLen());
    EXPECT_EQ("k", Text(key));
  }
  // The first length that leaves something to decipher: 11 bytes less the 10 of the salt give 1.
  // At 10 bytes or fewer the key stays unextended.
  wxMemoryBuffer key = Bytes("k");
  EXPECT_EQ(1u, CCipher::Decrypt(Bytes(std::string(11, 'x')), key).GetDataLen());
}

TEST(Cipher, EmptyKeyStillSchedules)
{
  CCipher::State state = CCipher::Setup(wxMemoryBuffer());
  std::vector<int> seen(256, 0);
  for (unsigned char value : state) ++seen[value];
  EXPECT_EQ(std::vector<int>(256, 1), seen);  // still a permutation
}
