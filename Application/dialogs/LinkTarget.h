// Where a link clicked in one of the program's HTML views goes: web and mail
// addresses to the desktop's launcher, page anchors and local files into the
// view itself, anything else nowhere. Window-free; any thread.
#pragma once

#include <wx/string.h>

enum class eLinkTarget
{
  BROWSER,  // http or https, the scheme in any letter case
  MAIL,     // mailto, handed on whole as one address
  VIEW,     // an anchor, a relative address or a file: address
  REFUSED   // any other scheme: the view has nothing that could load it
};

eLinkTarget ClassifyLink(const wxString& address);
