// CBase64: the standard Base64 alphabet with "=" padding and no line breaks,
// used for stored secrets and compressed debug dumps. Static only; any thread.
#pragma once

#include <cstddef>
#include <string>

#include <wx/buffer.h>

class CBase64
{
 public:
  CBase64() = delete;

  static std::string Encode(const void* data, size_t length);

  // Decoding ends at the first "=" or at the end of the text, and only
  // complete groups of four characters count; "=" padding completes the last
  // group when there is enough of it ("QUJDRA==" gives four bytes, "QUJDRA"
  // and "QUJDRA=" three). Any other character outside the alphabet before the
  // first "=" makes the whole text invalid: the result is then empty.
  static wxMemoryBuffer Decode(const char* text, size_t length);
};
