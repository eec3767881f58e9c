// CKeyStore: the desktop's store of secrets (a Secret Service over the
// session bus), holding items under the service name "Plumetra" and an
// account name. Items are only added and looked up, never replaced or
// deleted. Static only; blocking calls, so GUI thread or a worker that may
// wait.
#pragma once

#include <cstddef>

#include <wx/buffer.h>
#include <wx/string.h>

class CKeyStore
{
 public:
  enum eResult
  {
    KEYSTORE_OK,
    KEYSTORE_FAILED,      // refused, no such item, or the item already exists
    KEYSTORE_UNAVAILABLE  // no session bus, or no Secret Service answers on it
  };

  CKeyStore() = delete;

  // Fails when the account already has an item: an existing secret is never
  // overwritten.
  static eResult Add(const wxString& account, const void* secret, size_t length);
  // Appends the item's bytes to `secret` on success; leaves it alone otherwise.
  static eResult Find(const wxString& account, wxMemoryBuffer& secret);
};
