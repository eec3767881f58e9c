// CPasswordManager: turns secrets into the texts the settings keep, and back.
// A stored text is "os:" + Base64(account name) for an item in the desktop's
// key store, "rs:" + Base64(salt + ciphertext) for a secret enciphered under
// the "randomseed" file of the configuration directory, or (read only, older
// settings) Base64(salt + ciphertext) under the fixed machine identifier.
// Static only, no state in memory. Stores on the GUI thread; restores on
// any thread.
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

class CPasswordManager
{
 public:
  CPasswordManager() = delete;

  // Start-up hook; nothing to prepare.
  static void Initialize();

  // The text to keep in the settings; empty (with an error line) when the
  // secret could be kept neither in the key store nor under a random seed.
  // `useKeyStore`: the key store is tried first (the user's
  // "UseCustomPasswordEncoding" is off); else the random seed only.
  static wxString StorePassword(const wxString& secret, const wxString& name, bool useKeyStore);
  // The secret; empty when it cannot be recovered.
  static wxString RestorePassword(const wxString& stored, const wxString& name);
  // The 8-byte key of the oldest form, the same on every machine; built
  // once. Any thread.
  static const wxMemoryBuffer& GetMachineID();
};

// The key-store half of the store. EncryptData adds an item holding `plain`
// and appends the account name's UTF-8 bytes to `out`; DecryptData appends
// the item's bytes to `out`. Both leave `out` alone and return false on any
// failure (an existing item counts as one for EncryptData).
bool EncryptData(const wxMemoryBuffer& plain, wxMemoryBuffer& out, const wxString& name);
bool DecryptData(const wxMemoryBuffer& unused, wxMemoryBuffer& out, const wxString& name);
