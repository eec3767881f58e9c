/*
 * Checks that a CUidKey gives back the text it was built from, equals its copy in comparison and
 * hash, and differs from the key of each other sample. Cases() holds the samples as wide strings,
 * and Given() turns one into the wxString a key is made from. A second test builds keys from raw
 * ASCII bytes and from a wxString and requires equal keys and hashes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/UidKey.h"

namespace
{
struct UidCase
{
  const char* name;
  std::wstring uid;
};

// What a wxString can hold, the store's maps key it by: each must come
// back as given and stay apart from every other.
const std::vector<UidCase>& Cases()
{
  static const std::vector<UidCase> cases = {
      {"empty", L""},
      {"ascii", L"busy-0@elsewhere"},
      {"ascii, other case", L"Busy-0@elsewhere"},
      {"latin", L"caf\u00e9"},
      {"latin spelled plain", L"cafe"},
      {"three-byte", L"\u6f22\u5b57-1"},
      {"four-byte", L"\U0001F600-1"},
      {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"-1"},
      {"beyond Unicode", std::wstring(1, static_cast<wchar_t>(0x110000)) + L"-1"},
      {"beyond UTF-8's four bytes", std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)) + L"-1"},
      {"negative", std::wstring(1, static_cast<wchar_t>(-1)) + L"-1"},
      {"inner null", std::wstring(L"a\0b", 3)},
      {"null alone", std::wstring(1, L'\0')},
      {"long (two-byte count)", std::wstring(200, L'x')},
      {"long, one more", std::wstring(201, L'x')},
  };
  return cases;
}

wxString Given(const UidCase& c)
{
  // The size is passed along because the pointer alone would end the text at its first null:
  // "a\0b" would shrink from 3 characters to 1.
  return wxString(c.uid.data(), c.uid.size());
}
}  // namespace

TEST(UidKey, GivesBackWhatItWasGivenAndKeepsEveryUidApart)
{
  const auto& cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(cases[i].name);
    const CUidKey key(Given(cases[i]));
    EXPECT_TRUE(key.Text() == Given(cases[i]));
    EXPECT_EQ(cases[i].uid.size(), key.Text().length());
    const CUidKey copy(key);
    EXPECT_TRUE(copy == key);
    EXPECT_EQ(UidKeyHash()(key), UidKeyHash()(copy));
    // Each pair is compared in both orders. Hashes of different keys are not compared, since they
    // may collide.
    for (size_t j = 0; j < cases.size(); ++j)
    {
      if (j == i)
        continue;
      EXPECT_TRUE(CUidKey(Given(cases[j])) != key) << "the same key as " << cases[j].name;
    }
  }
}

// A component's UID is read as UTF-8 bytes where it is plain ASCII and
// through a wxString otherwise: both must reach the same key.
TEST(UidKey, AsciiBytesKeyAsTheirText)
{
  // The two adjacent literals join into a single UID of 128 characters.
  for (const char* uid : {"a", "busy-0@elsewhere", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                                                    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"})
  {
    SCOPED_TRACE(uid);
    const CUidKey read = CUidKey::FromAscii(uid, std::char_traits<char>::length(uid));
    const CUidKey given(wxString::FromUTF8(uid));
    EXPECT_TRUE(read == given);
    EXPECT_EQ(UidKeyHash()(read), UidKeyHash()(given));
    EXPECT_EQ(std::string(uid), std::string(read.Bytes()));
  }
  EXPECT_EQ("caf\xc3\xa9", std::string(CUidKey(wxString::FromUTF8("caf\xc3\xa9")).Bytes()));
}
