/*
 * Remembers which alarm commands were recorded on this machine, as HMACs keyed with a secret file
 * in the configuration folder. Record adds the digest of an item's uid, alarm key and command, and
 * Holds recomputes that digest and looks it up. Both first call ReadFolder, which loads the files
 * once per folder. The public functions share one State and take its lock; the helpers that are
 * given the state rely on the caller holding it.
 */
#include "util/AlarmProgramRecords.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Cipher.h"
#include "util/Log.h"

namespace
{
constexpr size_t c_HexLength = 64;  // an HMAC-SHA256 in hex

// `lock` guards every other member. `told` belongs to FirstRefusal and is never written to disk.
struct State
{
  std::mutex lock;
  wxString folder;  // what `secret` and `records` were read from
  bool read = false;
  std::string secret;  // empty: none yet
  std::set<std::string> records;
  std::set<wxString> told;
};

State& Shared()
{
  static State state;
  return state;
}

wxString PathOf(const wxString& folder, const wchar_t* name)
{
  return wxFileName(folder, name).GetFullPath();
}

// Returns at most `most` bytes. A shorter file gives what it has, 10 bytes of a 10-byte file when
// 32 are asked for, and a missing file gives an empty string.
std::string ReadBytes(const wxString& path, size_t most)
{
  std::ifstream in(path.fn_str(), std::ios::binary);
  std::string bytes(most, '\0');
  in.read(&bytes[0], static_cast<std::streamsize>(most));
  bytes.resize(in ? most : static_cast<size_t>(in.gcount()));
  return bytes;
}

// Accepts only lower-case digits, the form Signature writes, so a cut or altered line is skipped
// on reading.
bool IsHex(const std::string& line)
{
  if (line.size() != c_HexLength)
    return false;
  for (char c : line)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  return true;
}

// Reads the folder's secret and records when the folder is not the one read
// last. A secret shorter than it must be counts as none: records made
// under it can no longer be checked, and a new secret voids them.
void ReadFolder(State& state, const wxString& folder)
{
  if (state.read && state.folder == folder)
    return;
  state.folder = folder;
  // Set before reading, so a folder without a secret is remembered too. Later changes to the files
  // go unseen until Forget or another folder.
  state.read = true;
  state.records.clear();
  state.secret = ReadBytes(PathOf(folder, CAlarmProgramRecords::c_SecretName), CAlarmProgramRecords::c_SecretLength);
  if (state.secret.size() != CAlarmProgramRecords::c_SecretLength)
  {
    state.secret.clear();
    return;
  }
  std::ifstream in(PathOf(folder, CAlarmProgramRecords::c_RecordsName).fn_str());
  std::string line;
  // The limit counts distinct records kept; malformed and repeated lines do not use it up.
  while (state.records.size() < CAlarmProgramRecords::c_MostRecords && std::getline(in, line))
    if (IsHex(line))
      state.records.insert(line);
}

bool MakeSecret(State& state, const wxString& folder)
{
  unsigned char bytes[CAlarmProgramRecords::c_SecretLength];
  if (!CCipher::RandomBytes(bytes, sizeof(bytes)))
    return false;
  const std::string secret(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  // The file is written before the state changes: if that fails, no secret is held that would be
  // lost at the next start.
  if (!CAtomicFile::Replace(PathOf(folder, CAlarmProgramRecords::c_SecretName), secret, CAtomicFile::c_PrivateMode))
    return false;
  state.secret = secret;
  state.records.clear();
  return true;
}

// The record of one program alarm. The parts are joined with NUL, which
// none of them can hold as text, so no two triples share an input.
std::string Signature(const std::string& secret, const wxString& uid, const wxString& alarm, const wxString& command)
{
  std::string message = uid.utf8_string();
  message += '\0';
  message += alarm.utf8_string();
  message += '\0';
  message += command.utf8_string();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // On failure the result is empty, which Record and Holds both treat as no record.
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
    return std::string();
  static const char c_Digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i)
  {
    // High half first: the byte 0xa7 becomes "a7", and the 32 bytes of a SHA-256 digest become the
    // 64 characters IsHex expects.
    hex += c_Digits[digest[i] >> 4];
    hex += c_Digits[digest[i] & 0xf];
  }
  return hex;
}

// Rewrites the whole file from the set, one record a line, in sorted order.
bool WriteRecords(const State& state)
{
  std::string text;
  for (const std::string& record : state.records) text += record + "\n";
  return CAtomicFile::Replace(PathOf(state.folder, CAlarmProgramRecords::c_RecordsName), text,
                              CAtomicFile::c_PrivateMode);
}
}  // namespace

bool CAlarmProgramRecords::Record(const wxString& uid, const wxString& alarm, const wxString& command)
{
  const wxString folder = CAppPaths::Get(PATH_CONFIG);
  if (folder.empty() || !wxDirExists(folder))
  {
    CLog::Error(L"CAlarmProgramRecords::Record(): There is no configuration folder to record the alarm program in.");
    return false;
  }
  State& state = Shared();
  std::lock_guard<std::mutex> guard(state.lock);
  ReadFolder(state, folder);
  // Only Record creates a secret, at the first alarm program recorded; Holds just answers false
  // without one.
  if (state.secret.empty() && !MakeSecret(state, folder))
    return false;
  const std::string record = Signature(state.secret, uid, alarm, command);
  if (record.empty())
    return false;
  // Already present means already on disk, so nothing is written.
  if (!state.records.insert(record).second)
    return true;
  if (WriteRecords(state))
    return true;
  // Taken back so that memory matches the file; otherwise the next attempt would find the record
  // and report success without writing it.
  state.records.erase(record);
  return false;
}

bool CAlarmProgramRecords::Holds(const wxString& uid, const wxString& alarm, const wxString& command)
{
  const wxString folder = CAppPaths::Get(PATH_CONFIG);
  if (folder.empty())
    return false;
  State& state = Shared();
  std::lock_guard<std::mutex> guard(state.lock);
  ReadFolder(state, folder);
  if (state.secret.empty())
    return false;
  // The match is exact: a command recorded for the trigger "-PT15M" is not held for "-PT10M".
  const std::string record = Signature(state.secret, uid, alarm, command);
  return !record.empty() && state.records.count(record) != 0;
}

// True the first time a uid and command are seen together, false after that until Forget or the
// end of the process.
bool CAlarmProgramRecords::FirstRefusal(const wxString& uid, const wxString& command)
{
  State& state = Shared();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.told.insert(uid + L'\n' + command).second;
}

// Clears memory only; the files stay, and the next Record or Holds reads them again.
void CAlarmProgramRecords::Forget()
{
  State& state = Shared();
  std::lock_guard<std::mutex> guard(state.lock);
  state.read = false;
  state.folder.clear();
  state.secret.clear();
  state.records.clear();
  state.told.clear();
}
