#include "dialogs/DialogDayRange.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "util/Clock.h"

CDialogDayRange::CDialogDayRange(wxWindow* parent, const wxString& programTitle, int id, wxString /*title*/,
                                 wxPoint position, wxSize size, int style, int firstWeekday)
    : wxDialog(parent, id, wxString(), position, size, style)
{
  SetTitle(_("Select the day range") + L" .:. " + programTitle);

  const int flags = wxALL | wxALIGN_CENTER;
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* explanation = new wxStaticText(
      this, wxID_ANY,
      _("This exporter is unable to save recurring events so they need to be converted to single instances. "
        "Please define the day range which will be saved to the file."));
  explanation->Wrap(500);
  column->Add(explanation, 0, flags, 5);

  // A year back and on from today; wxDateSpan keeps 29 February in its
  // month, so the other year gives 28 February.
  const wxDateTime today = CClock::Today();
  const long weekStart = firstWeekday == 0 ? wxCAL_SUNDAY_FIRST : wxCAL_MONDAY_FIRST;
  auto makeCalendar = [this, weekStart](const wxDateTime& date) {
    auto* calendar = new wxGenericCalendarCtrl(this, wxID_ANY, date, wxDefaultPosition, wxDefaultSize,
                                               wxCAL_SHOW_HOLIDAYS | weekStart, L"CalendarCtrl");
    // The control places its month choice and year field above its days
    // and gives the field whatever width the choice leaves; its own best
    // width allows eight characters for it, less than GTK's field with its
    // two buttons needs, so the row is measured from both controls here.
    const int margin = 5;  // the control's own gap between the two
    const wxSize best = calendar->GetBestSize();
    const int header = calendar->GetMonthControl()->GetBestSize().GetWidth() + margin +
                       calendar->GetYearControl()->GetBestSize().GetWidth();
    calendar->SetMinSize(wxSize(std::max({220, best.GetWidth(), header}), std::max(160, best.GetHeight())));
    return calendar;
  };
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, _("From:")), 0, flags, 5);
  m_From = makeCalendar(today - wxDateSpan::Year());
  row->Add(m_From, 0, flags, 5);
  row->Add(new wxStaticText(this, wxID_ANY, _("To:")), 0, flags, 5);
  m_To = makeCalendar(today + wxDateSpan::Year());
  row->Add(m_To, 0, flags, 5);
  column->Add(row, 0, flags, 5);

  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  column->Add(buttons, 0, flags, 5);

  // Fitted before anything is laid out: laid out at the dialog's first,
  // tiny size, the calendars gave their year fields a negative width.
  SetSizerAndFit(column);
}

CDialogDayRange::~CDialogDayRange() = default;

int CDialogDayRange::ShowModal()
{
  CentreOnScreen(wxBOTH);
  return wxDialog::ShowModal();
}
