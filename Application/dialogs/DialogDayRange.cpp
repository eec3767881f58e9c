#include "dialogs/DialogDayRange.h"

CDialogDayRange::CDialogDayRange(wxWindow* /*parent*/, int /*id*/, wxString /*title*/, wxPoint /*position*/,
                                 wxSize /*size*/, int /*style*/)
{
  // TODO: filled in with the day-range picker (window and controls)
}

CDialogDayRange::~CDialogDayRange() = default;

int CDialogDayRange::ShowModal()
{
  // TODO: filled in with the day-range picker
  return wxID_CANCEL;
}
