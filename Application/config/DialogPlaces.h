// Where each dialog was last shown, as the settings keep it under
// ("Dialog", key): every dialog that comes back where the user left it goes
// through these two calls, so that the keys, the "KeepOnScreen" choice and
// the treatment of a maximised or iconised dialog are the same for all.
// GUI thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTopLevelWindow;
class CConfig;

// Puts the dialog where it was last kept, or centres it at `defaultSize`
// ((0, 0): its own) when it never was. index: dialogs of the same kind
// already open, each shifted by 20 px.
void RestoreDialogPlace(wxTopLevelWindow* dialog, CConfig& settings, const wxString& key,
                        const wxSize& defaultSize = wxSize(0, 0), int index = 0);
// Keeps the dialog's position and size; nothing for an iconised dialog, and
// only the last normal place for a maximised one. The caller saves the
// settings when it is time. False when nothing was kept.
bool KeepDialogPlace(const wxTopLevelWindow* dialog, CConfig& settings, const wxString& key);
