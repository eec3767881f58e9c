// SkinInfo: what an installed skin offers, without creating any of its
// windows: descriptive texts, the windows it declares and wants active by
// default, add-ons, tray icon elements, copies of its variables and the
// special windows it supports. Whoever asks for one owns it. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "skin/Variable.h"

struct SkinInfo
{
  // Bits of `support`.
  enum
  {
    SUPPORT_XML = 0x01,
    SUPPORT_INI = 0x02,
    SUPPORT_TOOLTIP = 0x04,
    SUPPORT_TRAY_ICON = 0x08,
    SUPPORT_ALARM = 0x10,
    SUPPORT_TODAY = 0x20
  };

  SkinInfo() = default;
  ~SkinInfo();

  SkinInfo(const SkinInfo&) = delete;
  SkinInfo& operator=(const SkinInfo&) = delete;

  wxString version;
  wxString author;
  wxString email;
  wxString homepage;
  wxString screenshot;  // location of the preview image
  wxString comment;
  wxString history;              // as the reader formats it
  wxArrayString windows;         // every window the skin declares
  wxArrayString defaultWindows;  // active when the skin is first used
  wxArrayString installedAddons;
  wxArrayString trayIconElements;
  CVariableMapMap variables;  // copies
  int support = 0;
};
