// CElement: base of every drawing element of a skin (bitmaps, bitmap fonts,
// fonts, gradients, solid colours). An element is known by its id and answers
// a generic property interface of text keys and values, which scripts reach
// through CSkin::Set and CSkin::Get. Owned by its skin; GUI thread only.
#pragma once

#include <wx/string.h>

class CElement
{
 public:
  explicit CElement(const wxString& id);
  virtual ~CElement();

  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;

  // Keys compare without regard to case. The base knows no key: it logs a
  // warning and changes nothing.
  virtual void Set(const wxString& key, const wxString& value);
  // The base knows no key: it logs a warning and returns "".
  virtual wxString Get(const wxString& key);

  const wxString& GetId() const { return m_ID; }

 protected:
  const wxString m_ID;  // never changes after construction
};
