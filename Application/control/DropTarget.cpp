#include "control/DropTarget.h"

bool CDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& /*fileNames*/)
{
  // TODO: filled in with the installer
  return false;
}

bool CDropTarget::Install(wxFileName /*source*/, wxFileName /*target*/, bool /*quiet*/)
{
  // TODO: filled in with the installer
  return false;
}

bool CDropTarget::Import(CCalendarHandler* /*handler*/, const wxString& /*path*/, wxWindow* /*parent*/,
                         bool /*quiet*/)
{
  // TODO: filled in with the installer
  return false;
}

bool CDropTarget::MergeFiles(const wxFileName& /*addon*/, const wxFileName& /*base*/,
                             const wxFileName& /*destination*/, const wxString& /*version*/)
{
  // TODO: filled in with the installer
  return false;
}
