// CTrayIconBinding: the status item as skin loading sees it: which loaded
// skin it draws from and which element of that skin it shows. The status
// item implements it; whoever loads skins hands it to the skin manager for
// that load, or null when there is no status item. GUI thread only.
#pragma once

#include <wx/string.h>

class CSkin;

class CTrayIconBinding
{
 public:
  // Binds to the skin (not owned) and loads what the status item draws from
  // it; the element name is kept.
  virtual void Initialize(CSkin* skin) = 0;
  virtual void SetElement(const wxString& element) = 0;
  // The skin bound now (null when none) and the element shown.
  virtual CSkin* GetSkin() const = 0;
  virtual wxString GetElement() const = 0;
  // Puts an earlier binding back as it was, without loading anything: the
  // skins of a set that was given up must not stay bound.
  virtual void Restore(CSkin* skin, const wxString& element) = 0;

 protected:
  ~CTrayIconBinding() = default;
};
