/*
 * Enciphers and deciphers buffers with RC4. Both directions extend the caller's key with the
 * message's salt, run Setup() on the result and pass the whole text to Crypt(); as that XORs, the
 * same steps undo themselves. The salt travels in clear before the ciphertext so that Decrypt()
 * can rebuild the key.
 */
#include "util/Cipher.h"

#include <cerrno>
#include <utility>

#include <sys/random.h>

#include "util/Log.h"

bool CCipher::RandomBytes(unsigned char* out, size_t length)
{
  size_t done = 0;
  while (done < length)
  {
    // May deliver fewer bytes than asked for, so the loop goes on from what has arrived.
    ssize_t got = getrandom(out + done, length - done, 0);
    if (got < 0)
    {
      if (errno == EINTR)
        continue;
      CLog::ErrorArgs(L"CCipher::RandomBytes(): No random bytes from the system (error %i).", errno);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

wxMemoryBuffer CCipher::Encrypt(wxMemoryBuffer& data, wxMemoryBuffer& key)
{
  unsigned char salt[c_SaltLength];
  if (!RandomBytes(salt, sizeof(salt)))
    return wxMemoryBuffer();

  // The caller's buffer stays 10 bytes longer, so reusing it for another message would give a
  // different key.
  key.AppendData(salt, sizeof(salt));
  State state = Setup(key);
  Crypt(state, static_cast<unsigned char*>(data.GetData()), data.GetDataLen());

  wxMemoryBuffer result;
  result.AppendData(salt, sizeof(salt));
  result.AppendData(data.GetData(), data.GetDataLen());
  return result;
}

wxMemoryBuffer CCipher::Decrypt(const wxMemoryBuffer& data, wxMemoryBuffer& key)
{
  wxMemoryBuffer result;
  if (data.GetDataLen() <= c_SaltLength)
    return result;

  const unsigned char* bytes = static_cast<const unsigned char*>(data.GetData());
  key.AppendData(bytes, c_SaltLength);
  State state = Setup(key);
  size_t length = data.GetDataLen() - c_SaltLength;
  result.AppendData(bytes + c_SaltLength, length);
  Crypt(state, static_cast<unsigned char*>(result.GetData()), length);
  return result;
}

CCipher::State CCipher::Setup(const wxMemoryBuffer& key)
{
  State state;
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<unsigned char>(i);

  const unsigned char zero = 0;
  // One zero byte keeps the modulo below from dividing by zero.
  const unsigned char* keyBytes = key.GetDataLen() ? static_cast<const unsigned char*>(key.GetData()) : &zero;
  size_t keyLength = key.GetDataLen() ? key.GetDataLen() : 1;

  unsigned j = 0;
  for (size_t i = 0; i < state.size(); ++i)
  {
    j = (j + state[i] + keyBytes[i % keyLength]) & 0xff;
    std::swap(state[i], state[j]);
  }
  return state;
}

void CCipher::Crypt(State& state, unsigned char* data, size_t length)
{
  // Both indices restart at 0 in each call, so a message must go through whole, not in pieces.
  unsigned i = 0;
  unsigned j = 0;
  for (size_t n = 0; n < length; ++n)
  {
    i = (i + 1) & 0xff;
    j = (j + state[i]) & 0xff;
    std::swap(state[i], state[j]);
    data[n] ^= state[(state[i] + state[j]) & 0xff];
  }
}
