/*
 * Connects the placing and measuring of windows in CUtil with the dialog section of CConfig, using
 * one key for both position and size.
 */
#include "config/DialogPlaces.h"

#include <wx/toplevel.h>

#include "config/Config.h"
#include "util/Util.h"

void RestoreDialogPlace(wxTopLevelWindow* dialog, CConfig& settings, const wxString& key, const wxSize& defaultSize,
                        int index)
{
  DialogPlace place;
  place.position = settings.GetDialogPosition(CConfig::c_DialogSection, key);
  place.size = settings.GetDialogSize(CConfig::c_DialogSection, key);
  CUtil::PlaceDialog(dialog, place, index, defaultSize, false, settings.m_KeepOnScreen.m_Value);
}

bool KeepDialogPlace(const wxTopLevelWindow* dialog, CConfig& settings, const wxString& key)
{
  DialogPlace place;
  // Measured before anything is set, so a dialog that gives no usable place leaves the kept one
  // untouched.
  if (!CUtil::SaveWindowPosition(dialog, place))
    return false;
  settings.SetDialogPosition(CConfig::c_DialogSection, key, place.position);
  settings.SetDialogSize(CConfig::c_DialogSection, key, place.size);
  return true;
}
