// CCipher: the stream cipher of stored secrets, RC4 under a key followed by a
// fresh 10-byte salt per message. Static only; any thread. It only hides
// secrets in the settings file: there is no integrity check, and a wrong
// key gives wrong bytes, not an error.
#pragma once

#include <array>
#include <cstddef>

#include <wx/buffer.h>

class CCipher
{
 public:
  CCipher() = delete;

  using State = std::array<unsigned char, 256>;

  static const size_t c_SaltLength = 10;

  // Appends a new salt to `key` (pass a deep copy of your key material:
  // copies of a wxMemoryBuffer share their bytes), enciphers `data` in place
  // and returns salt + ciphertext. Empty when no random salt could be drawn;
  // `data` is then unchanged.
  static wxMemoryBuffer Encrypt(wxMemoryBuffer& data, wxMemoryBuffer& key);
  // `data` is salt + ciphertext and is not changed; the salt is appended to
  // `key`. Fewer than 11 bytes give an empty buffer and leave `key` alone.
  static wxMemoryBuffer Decrypt(const wxMemoryBuffer& data, wxMemoryBuffer& key);

  // RC4's key schedule; an empty key schedules as one zero byte.
  static State Setup(const wxMemoryBuffer& key);
  // XORs `data` with the key stream from its first byte, advancing `state`.
  static void Crypt(State& state, unsigned char* data, size_t length);

  // Fills `out` from the system's random source; false when it fails.
  static bool RandomBytes(unsigned char* out, size_t length);
};
