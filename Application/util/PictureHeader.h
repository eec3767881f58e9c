// CPictureHeader: what a picture file says about itself before it is
// decoded, and reading such a file safely from outside data (a skin, the
// user's icon folder). A decoder allocates the pixels its header declares,
// so a small file can claim gigabytes: callers read the size here first.
// Window-free; any thread.
#pragma once

#include <cstddef>

#include <wx/buffer.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxInputStream;

class CPictureHeader
{
 public:
  CPictureHeader() = delete;

  // The width and height in pixels that the bytes of a PNG, JPEG, GIF, BMP
  // or ICO/CUR picture declare; for a GIF or an icon the largest of its
  // frames or images. wxDefaultSize (-1, -1) for any other format and for a
  // header that is cut short or inconsistent.
  static wxSize ReadSize(const void* data, size_t size);

  // Reads the file at `path` whole into `bytes` when it is a regular file
  // (after following links) of at most `maxBytes` bytes. A pipe, device,
  // socket or folder is never waited on: opening does not block, and it is
  // refused. False, with `bytes` empty, on any refusal or read error.
  static bool ReadRegularFile(const wxString& path, size_t maxBytes, wxMemoryBuffer& bytes);
  // Reads the rest of `input` into `bytes`; false, with `bytes` empty, when
  // it holds more than `maxBytes` bytes or the read fails.
  static bool ReadStream(wxInputStream& input, size_t maxBytes, wxMemoryBuffer& bytes);
};
