// CUidKey: a UID as the component store's maps key their records, in a
// single pointer. The store keeps one key per item, and a wxString key was a
// 48-byte object with a buffer of four bytes a character; this one holds the
// characters UTF-8 encoded behind a length. Every wxString has a key of its
// own: characters no UTF-8 text can hold (above U+10FFFF, or negative) are
// written in a longer form of their own, so two UIDs never share a key.
// A value type; any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

class CUidKey
{
public:
  CUidKey() noexcept = default;
  // Implicit: the store is looked up by the UIDs callers hold.
  CUidKey(const wxString& uid);
  CUidKey(const wchar_t* uid);  // null: empty
  CUidKey(const wchar_t* text, size_t length);
  // Bytes the caller knows to be ASCII (below 0x80), as read from a
  // component: they are the key's text as they stand.
  static CUidKey FromAscii(const char* text, size_t length);

  CUidKey(const CUidKey& other);
  CUidKey(CUidKey&& other) noexcept : m_Data(other.m_Data) { other.m_Data = nullptr; }
  CUidKey& operator=(const CUidKey& other);
  CUidKey& operator=(CUidKey&& other) noexcept;
  ~CUidKey() { delete[] m_Data; }

  // The UID as it was given.
  wxString Text() const;
  // The encoded characters (UTF-8 for every UID a calendar can hold).
  std::string_view Bytes() const;
  bool IsEmpty() const { return m_Data == nullptr; }

  bool operator==(const CUidKey& other) const { return Bytes() == other.Bytes(); }
  bool operator!=(const CUidKey& other) const { return !(*this == other); }

private:
  // The bytes' count (seven bits a byte, low first, the high bit set on all
  // but the last: one byte below 128), then the bytes; null for the empty
  // key.
  char* m_Data = nullptr;

  // m_Data (null before) holding the count of `size` bytes; where the
  // bytes go, null for none.
  char* Allocate(size_t size);
  void Assign(std::string_view bytes);
};

// Not declared noexcept: the standard library's map then keeps each key's
// hash beside it, so that growing the map does not hash every UID again and
// a look-up compares hashes before it reads a key's text. A calendar's load
// files each of its items twice (the pending and the live store), growing
// both.
struct UidKeyHash
{
  size_t operator()(const CUidKey& key) const;
};
