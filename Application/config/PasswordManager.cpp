#include "config/PasswordManager.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/KeyStore.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/Cipher.h"
#include "util/Util.h"

namespace
{
const wchar_t c_KeyStorePrefix[] = L"os:";
const wchar_t c_RandomSeedPrefix[] = L"rs:";
const size_t c_SeedLength = 4;

wxString SeedPath()
{
  return CAppPaths::Get(PATH_CONFIG) + L"randomseed";
}

// wxMemoryBuffer copies share their bytes, and the cipher appends the salt to
// the key it is given: key material is always handed over as a deep copy.
wxMemoryBuffer DeepCopy(const wxMemoryBuffer& source)
{
  wxMemoryBuffer copy;
  copy.AppendData(source.GetData(), source.GetDataLen());
  return copy;
}

wxMemoryBuffer PlainBytes(const wxString& secret)
{
  wxMemoryBuffer plain;
  wxScopedCharBuffer utf8 = secret.utf8_str();
  plain.AppendData(utf8.data(), utf8.length());
  plain.AppendByte('\0');
  return plain;
}

// The bytes up to the first zero, as UTF-8; bytes that are not valid UTF-8
// give an empty text (a wrong key is never guessed at).
wxString TextFromBytes(wxMemoryBuffer bytes)
{
  bytes.AppendByte('\0');
  const char* text = static_cast<const char*>(bytes.GetData());
  return wxString::FromUTF8(text, strlen(text));
}

// A seed file that exists but cannot be read must not be replaced: every
// secret stored under it would be lost.
bool SeedFileIsUsable(const wxString& path)
{
  struct stat info;
  if (stat(path.fn_str(), &info) != 0)
    return errno == ENOENT;
  return info.st_size < static_cast<off_t>(c_SeedLength);
}
}  // namespace

void CPasswordManager::Initialize() {}

wxString CPasswordManager::StorePassword(const wxString& secret, const wxString& name, bool useKeyStore)
{
  wxMemoryBuffer plain = PlainBytes(secret);

  if (useKeyStore)
  {
    wxMemoryBuffer account;
    if (EncryptData(plain, account, name))
      return c_KeyStorePrefix + CUtil::BufferToString(account);
  }

  wxMemoryBuffer seed = CUtil::GetRandomSeed();
  if (seed.GetDataLen() == 0)
  {
    if (SeedFileIsUsable(SeedPath()))
      seed = CUtil::CreateRandomSeed();
    if (seed.GetDataLen() == 0)
    {
      CLog::ErrorArgs(
          L"CPasswordManager::StorePassword(): The secret for \"%s\" was not stored: no random seed in %s.",
          name, SeedPath());
      return wxString();
    }
  }

  wxMemoryBuffer key = DeepCopy(seed);
  wxMemoryBuffer enciphered = CCipher::Encrypt(plain, key);
  if (enciphered.GetDataLen() == 0)
  {
    CLog::ErrorArgs(L"CPasswordManager::StorePassword(): The secret for \"%s\" was not stored.", name);
    return wxString();
  }
  return c_RandomSeedPrefix + CUtil::BufferToString(enciphered);
}

wxString CPasswordManager::RestorePassword(const wxString& stored, const wxString& name)
{
  wxMemoryBuffer key;
  wxMemoryBuffer data;
  wxString rest;

  if (stored.StartsWith(c_KeyStorePrefix))
  {
    wxMemoryBuffer found;
    if (DecryptData(wxMemoryBuffer(), found, name))
      return TextFromBytes(found);
    // The text after the prefix is only the account name: never hand that
    // back as if it were the secret.
    CLog::ErrorArgs(L"Failed to decrypt the data: %s", stored);
    return wxString();
  }
  if (stored.StartsWith(c_RandomSeedPrefix, &rest))
  {
    key = CUtil::GetRandomSeed();
    data = CUtil::StringToBuffer(rest);
  }
  else
  {
    key = DeepCopy(GetMachineID());
    data = CUtil::StringToBuffer(stored);
  }

  return TextFromBytes(CCipher::Decrypt(data, key));
}

const wxMemoryBuffer& CPasswordManager::GetMachineID()
{
  // The key of the oldest stored-secret form: the same fixed value on every
  // machine, so such texts stay readable anywhere (they were never secure).
  static const wxMemoryBuffer id = [] {
    static const unsigned char bytes[8] = {0x50, 0x6c, 0x75, 0x6d, 0x65, 0x74, 0x72, 0x61};
    wxMemoryBuffer buffer;
    buffer.AppendData(bytes, sizeof(bytes));
    return buffer;
  }();
  return id;
}

bool EncryptData(const wxMemoryBuffer& plain, wxMemoryBuffer& out, const wxString& name)
{
  if (CKeyStore::Add(name, plain.GetData(), plain.GetDataLen()) != CKeyStore::KEYSTORE_OK)
    return false;
  wxScopedCharBuffer utf8 = name.utf8_str();
  out.AppendData(utf8.data(), utf8.length());
  return true;
}

bool DecryptData(const wxMemoryBuffer&, wxMemoryBuffer& out, const wxString& name)
{
  return CKeyStore::Find(name, out) == CKeyStore::KEYSTORE_OK;
}

wxMemoryBuffer CUtil::GetRandomSeed()
{
  wxMemoryBuffer seed;
  int fd = open(SeedPath().fn_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return seed;
  unsigned char bytes[c_SeedLength];
  size_t done = 0;
  while (done < sizeof(bytes))
  {
    ssize_t got = read(fd, bytes + done, sizeof(bytes) - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  if (done == sizeof(bytes))
    seed.AppendData(bytes, sizeof(bytes));
  return seed;
}

wxMemoryBuffer CUtil::CreateRandomSeed()
{
  wxMemoryBuffer seed;
  unsigned char bytes[c_SeedLength];
  if (!CCipher::RandomBytes(bytes, sizeof(bytes)))
    return seed;

  wxString path = SeedPath();
  // The seed is key material: owner-only from the first byte on.
  int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
  {
    CLog::ErrorArgs(L"CUtil::CreateRandomSeed(): Unable to create %s (%S).", path, strerror(errno));
    return seed;
  }
  size_t done = 0;
  while (done < sizeof(bytes))
  {
    ssize_t wrote = write(fd, bytes + done, sizeof(bytes) - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      break;
    done += static_cast<size_t>(wrote);
  }
  bool ok = done == sizeof(bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok)
  {
    CLog::ErrorArgs(L"CUtil::CreateRandomSeed(): Unable to write %s.", path);
    return seed;
  }
  seed.AppendData(bytes, sizeof(bytes));
  return seed;
}
