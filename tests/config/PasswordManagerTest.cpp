#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "util/AppPaths.h"
#include "platform/KeyStore.h"
#include "util/Log.h"
#include "util/Cipher.h"
#include "config/PasswordManager.h"
#include "util/Util.h"

namespace
{
std::string Utf8(const wxString& text)
{
  return text.utf8_string();
}

wxString FromUtf8(const char* text)
{
  return wxString::FromUTF8(text);
}

bool LogMentions(const wxString& fragment)
{
  return testing_seams::LogContains(fragment);
}

// Items are only ever added, so only a throw-away Secret Service (the one
// tests/config/keyring-session.sh starts) may be written to.
bool PrivateKeyStore()
{
  const char* mode = getenv("PLUMETRA_TEST_KEYRING");
  return mode && strcmp(mode, "private") == 0;
}

bool KeyStoreAnswers()
{
  wxMemoryBuffer unused;
  return CKeyStore::Find(L"plumetra-probe-" + CUtil::CreateGUID(), unused) != CKeyStore::KEYSTORE_UNAVAILABLE;
}

// A configuration directory of its own for each test; every secret is
// stored with the program's own cipher unless a test says otherwise.
class PasswordManagerTest : public testing::Test
{
 protected:
  void SetUp() override
  {
    m_PreviousConfigPath = CAppPaths::Get(PATH_CONFIG);
    char dir[] = "/tmp/plumetra-secrets-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    m_Dir = dir;
    CAppPaths::SetConfig(m_Dir + L"/");
    CLog::c_Mask |= CLog::LOG_VERBOSE | CLog::LOG_DEBUG;
  }

  void TearDown() override
  {
    CAppPaths::SetConfig(m_PreviousConfigPath);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
  }

  wxString SeedPath() const { return m_Dir + L"/randomseed"; }

  // The seed the earlier texts below were written under.
  void WriteKnownSeed()
  {
    wxFile seed;
    ASSERT_TRUE(seed.Create(SeedPath(), true, wxS_IRUSR | wxS_IWUSR));
    ASSERT_TRUE(seed.Write("\x34\x12\xed\x5e", 4));
  }

  // The salt + ciphertext an "rs:" text carries.
  static size_t PayloadLength(const wxString& stored)
  {
    return CUtil::StringToBuffer(stored.Mid(3)).GetDataLen();
  }

  wxString Store(const wxString& secret, const wxString& name) const
  {
    return CPasswordManager::StorePassword(secret, name, m_UseKeyStore);
  }

  wxString m_PreviousConfigPath;
  wxString m_Dir;
  bool m_UseKeyStore = false;
};
}  // namespace

// ---- Random-seed form ----

TEST_F(PasswordManagerTest, RandomSeedFormRoundTrips)
{
  const char* secrets[] = {"x", "hunter2", "Pässwort 1€ 日本", "with:colon and \"quotes\"",
                           "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
  for (const char* secret : secrets)
  {
    SCOPED_TRACE(secret);
    wxString stored = Store(FromUtf8(secret), L"Proxy");
    ASSERT_TRUE(stored.StartsWith(L"rs:")) << Utf8(stored);
    EXPECT_EQ(CCipher::c_SaltLength + strlen(secret) + 1, PayloadLength(stored));
    EXPECT_EQ(secret, Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
    EXPECT_FALSE(LogMentions(FromUtf8(secret)));
  }

  wxStructStat info;
  ASSERT_EQ(0, wxStat(SeedPath(), &info));
  EXPECT_EQ(4, info.st_size);
  EXPECT_EQ(0600, info.st_mode & 0777);
}

TEST_F(PasswordManagerTest, SameSecretTwiceGetsTwoSalts)
{
  // Both stores fall into one second; the salts must differ all the same.
  wxString first = Store(L"same", L"Proxy");
  wxString second = Store(L"same", L"Proxy");
  EXPECT_NE(Utf8(first), Utf8(second));
  EXPECT_EQ("same", Utf8(CPasswordManager::RestorePassword(second, L"Proxy")));
}

TEST_F(PasswordManagerTest, ExistingSeedIsKept)
{
  WriteKnownSeed();
  wxString stored = Store(L"kept", L"Proxy");
  wxFile seed(SeedPath());
  char bytes[8] = {};
  EXPECT_EQ(4, seed.Read(bytes, sizeof(bytes)));
  EXPECT_EQ(0, memcmp(bytes, "\x34\x12\xed\x5e", 4));
  EXPECT_EQ("kept", Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
}

// Texts written by the original algorithm (made with an independent RC4)
// must keep working after the salt source changed.
TEST_F(PasswordManagerTest, EarlierTextsStillDecode)
{
  struct Row
  {
    const char* name;
    bool knownSeed;  // else no seed file
    const char* stored;
    const char* expected;
  };
  const Row rows[] = {
      {"random seed", true, "rs:ASNFZ4mrze8QMsir+uWvaTJcGgqkm1T7Kg==", "Pässwort 1€"},
      {"machine identifier", false, "ASNFZ4mrze8QMi942XVYtGh5Uj2evy64", "legacy secret"},
      {"salt alone, no seed file", false, "rs:ASNFZ4mrze8QMkgKARxq610/6fs=", "salt only"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxRemoveFile(SeedPath());
    if (row.knownSeed)
      WriteKnownSeed();
    // Twice: the salt is appended to a copy of the key, never to the key itself.
    EXPECT_EQ(row.expected, Utf8(CPasswordManager::RestorePassword(row.stored, L"Proxy")));
    EXPECT_EQ(row.expected, Utf8(CPasswordManager::RestorePassword(row.stored, L"Proxy")));
  }
}

TEST_F(PasswordManagerTest, LostOrReplacedSeedNeverGivesTheSecret)
{
  wxString stored = Store(L"top secret", L"Proxy");
  ASSERT_TRUE(wxRemoveFile(SeedPath()));
  EXPECT_NE("top secret", Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
  WriteKnownSeed();
  EXPECT_NE("top secret", Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
}

TEST_F(PasswordManagerTest, TooShortOrBrokenTextsRestoreEmpty)
{
  WriteKnownSeed();
  const char* rows[] = {
      "rs:",
      "rs:AAAAAAAAAAAAAA==",  // ten bytes: a salt and nothing else
      "rs:not base64!",
      "AAAAAAAAAAAAAA==",  // the same without prefix
      "A",
  };
  for (const char* stored : rows)
  {
    SCOPED_TRACE(stored);
    EXPECT_EQ("", Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
  }
}

// Without a seed the salt alone would be the key, and the salt is stored in
// the text itself: as good as plain.
TEST_F(PasswordManagerTest, NoSeedFileMeansNothingIsStored)
{
  struct Row
  {
    const char* name;
    bool seedIsDirectory;  // else the configuration directory is missing
  };
  const Row rows[] = {{"directory missing", false}, {"seed unreadable", true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    CAppPaths::SetConfig(m_Dir + L"/");
    if (row.seedIsDirectory)
    {
      ASSERT_TRUE(wxMkdir(SeedPath()));
    }
    else
    {
      CAppPaths::SetConfig(m_Dir + L"/missing/");
    }

    wxString stored = Store(L"never plain", L"CalDAV-work");
    EXPECT_EQ("", Utf8(stored));
    EXPECT_TRUE(
        LogMentions(L"CPasswordManager::StorePassword(): The secret for \"CalDAV-work\" was not stored"));
    EXPECT_FALSE(LogMentions(L"never plain"));
    if (row.seedIsDirectory)
    {
      EXPECT_TRUE(wxDirExists(SeedPath()));  // left as it was
    }
  }
}

// ---- Key-store form ----

TEST_F(PasswordManagerTest, FailedKeyStoreLookupGivesNothing)
{
  wxString name = L"Plumetra-missing-" + CUtil::CreateGUID();
  wxMemoryBuffer nameBytes;
  nameBytes.AppendData(name.utf8_str().data(), name.utf8_str().length());
  wxString stored = L"os:" + CUtil::BufferToString(nameBytes);

  EXPECT_EQ("", Utf8(CPasswordManager::RestorePassword(stored, name)));
  EXPECT_TRUE(LogMentions(L"ERROR: Failed to decrypt the data: " + stored));
}

TEST_F(PasswordManagerTest, NoKeyStoreFallsBackToRandomSeed)
{
  m_UseKeyStore = true;
  if (KeyStoreAnswers())
    GTEST_SKIP() << "a Secret Service answers here, so the fallback is not taken";

  wxString stored = Store(FromUtf8("Grüße"), L"Proxy");
  ASSERT_TRUE(stored.StartsWith(L"rs:")) << Utf8(stored);
  EXPECT_EQ("Grüße", Utf8(CPasswordManager::RestorePassword(stored, L"Proxy")));
}

TEST_F(PasswordManagerTest, KeyStoreFormRoundTrips)
{
  if (!PrivateKeyStore() || !KeyStoreAnswers())
    GTEST_SKIP() << "needs a throw-away Secret Service (run through tests/config/keyring-session.sh)";
  m_UseKeyStore = true;

  wxString name = FromUtf8("CalDAV-Kalender ü ") + CUtil::CreateGUID();
  wxString secret = FromUtf8("Pässwort 1€");
  wxString stored = Store(secret, name);
  wxMemoryBuffer nameBytes;
  nameBytes.AppendData(name.utf8_str().data(), name.utf8_str().length());
  EXPECT_EQ(Utf8(L"os:" + CUtil::BufferToString(nameBytes)), Utf8(stored));
  EXPECT_EQ(Utf8(secret), Utf8(CPasswordManager::RestorePassword(stored, name)));
  EXPECT_FALSE(LogMentions(secret));

  // The item holds the secret with its closing zero byte.
  wxMemoryBuffer item;
  ASSERT_EQ(CKeyStore::KEYSTORE_OK, CKeyStore::Find(name, item));
  std::string expected = Utf8(secret);
  expected += '\0';
  EXPECT_EQ(expected, std::string(static_cast<const char*>(item.GetData()), item.GetDataLen()));
}

TEST_F(PasswordManagerTest, ExistingKeyStoreItemIsNeverReplaced)
{
  if (!PrivateKeyStore() || !KeyStoreAnswers())
    GTEST_SKIP() << "needs a throw-away Secret Service (run through tests/config/keyring-session.sh)";
  m_UseKeyStore = true;

  wxString name = L"Proxy-" + CUtil::CreateGUID();
  wxString first = Store(L"first", name);
  ASSERT_TRUE(first.StartsWith(L"os:"));
  wxString second = Store(L"second", name);
  ASSERT_TRUE(second.StartsWith(L"rs:")) << Utf8(second);
  EXPECT_EQ("first", Utf8(CPasswordManager::RestorePassword(first, name)));
  EXPECT_EQ("second", Utf8(CPasswordManager::RestorePassword(second, name)));
  EXPECT_EQ(CKeyStore::KEYSTORE_FAILED, CKeyStore::Add(name, "x", 1));
}
