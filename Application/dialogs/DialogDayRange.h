// CDialogDayRange: a small modal dialog asking for a range of days, built
// in code; the caller reads the two calendar controls after OK. GUI thread
// only.
#pragma once

#include <wx/dialog.h>

class wxGenericCalendarCtrl;

class CDialogDayRange : public wxDialog
{
 public:
  // The title passed in is replaced by the dialog's own, ended by
  // `programTitle`. `firstWeekday` (0 Sunday ... 6 Saturday) starts the
  // calendars' weeks: Sunday for 0, Monday otherwise, the only two starts
  // the toolkit's calendar knows.
  CDialogDayRange(wxWindow* parent, const wxString& programTitle, int id, wxString title, wxPoint position,
                  wxSize size, int style, int firstWeekday = 1);
  ~CDialogDayRange() override;

  // Centres on the screen, then runs modally: 5100 OK, 5101 Cancel.
  int ShowModal() override;

  wxGenericCalendarCtrl* m_From = nullptr;
  wxGenericCalendarCtrl* m_To = nullptr;
};
