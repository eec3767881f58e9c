#include "dialogs/DialogPrint.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/display.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DropDownEscape.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/PagedHtmlPrintout.h"
#include "model/PrintMarkup.h"
#include "platform/GraphicsPrintout.h"
#include "platform/PrintToPdf.h"
#include "platform/WordMeasure.h"
#include "util/BuildNumber.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_DialogName = L"Print";
const int ID_KIND = 1000;
const int ID_FROM = 1001;
const int ID_TO = 1002;
const int ID_PREVIEW = 1003;
const int ID_PRINT_BUTTON = 1004;
const int ID_TITLE = 1005;
const int ID_PAGE_SETUP = 1006;
const int ID_CLOSE_BUTTON = 5100;

// The HTML font sizes 1 to 7, in points.
const int c_FontSizes[7] = {7, 8, 10, 12, 16, 22, 30};
const int c_MarginMm = 10;

// Grows the preview's window until the page at the preview's zoom fits in
// it, within the screen's work area: the toolkit opens every preview at
// 650 x 500, and a landscape page ran off its right edge.
void FitPreview(wxPreviewFrame& frame, wxPrintPreviewBase& preview)
{
  wxPreviewCanvas* canvas = preview.GetCanvas();
  if (!canvas)
    return;
  // The canvas learns the page's size at the zoom only here.
  preview.AdjustScrollbars(canvas);
  const wxSize missing = canvas->GetVirtualSize() - canvas->GetClientSize();
  wxSize size = frame.GetSize();
  size.IncBy(std::max(missing.x, 0), std::max(missing.y, 0));
  const int display = wxDisplay::GetFromWindow(&frame);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  size.DecToIfSpecified(area.GetSize());
  frame.SetSize(size);
}

// The toolkit's HTML printing with three changes: a page never fetches
// anything from the network (an item's text may carry an image address of
// a stranger's choosing, and printing must not tell that server anything),
// what reaches a printer is drawn through a graphics context (see
// CGraphicsPrintout), and previews and prints go to a PDF file when the
// seam names one.
class CHtmlPrinting : public wxHtmlEasyPrinting
{
 public:
  using wxHtmlEasyPrinting::wxHtmlEasyPrinting;

  // The page the next preview or print lays out: its words are measured
  // several at a time.
  void Expect(const wxString& page) { m_Words = HtmlWords(page); }
  // The header and the footer of every page.
  void Frame(const wxString& header, const wxString& footer)
  {
    SetHeader(header, wxPAGE_ALL);
    SetFooter(footer, wxPAGE_ALL);
    m_Header = header;
    m_Footer = footer;
  }
  // The next previews and prints make their pages with `maker` (see
  // CPagedHtmlPrintout), the weeks of a calendar table being its blocks;
  // null: the page handed over as it is.
  void PageWeeks(CPagedHtmlPrintout::Maker maker) { m_PagedWeeks = std::move(maker); }

 protected:
  wxHtmlPrintout* CreatePrintout() override
  {
    if (!m_PagedWeeks)
      return wxHtmlEasyPrinting::CreatePrintout();
    // Set up as the toolkit sets up its own.
    auto* printout = new CPagedHtmlPrintout(GetName(), m_PagedWeeks, &CPrintMarkup::WeekAnchor, c_FontSizes);
    printout->SetFonts(wxString(), wxString(), c_FontSizes);
    printout->SetHeader(m_Header, wxPAGE_ALL);
    printout->SetFooter(m_Footer, wxPAGE_ALL);
    printout->SetMargins(*GetPageSetupData());
    return printout;
  }

  bool DoPreview(wxHtmlPrintout* shown, wxHtmlPrintout* printed) override
  {
    // The pages are laid out only from here on.
    CHtmlWindow::RemoveNetworkHandlers();
    // What the preview's own Print button prints goes the way of a print.
    auto shownThrough = std::make_unique<CGraphicsPrintout>(std::unique_ptr<wxPrintout>(shown));
    auto printedThrough = std::make_unique<CGraphicsPrintout>(std::unique_ptr<wxPrintout>(printed));
    printedThrough->ExpectWords(m_Words);
    shownThrough->ExpectWords(std::move(m_Words));
    m_Words.clear();
    if (!CDialogPrint::c_PdfTarget.empty())
      return PrintToPdf(*shownThrough, *GetPrintData(), CDialogPrint::c_PdfTarget);
    wxPrintDialogData dialogData(*GetPrintData());
    // The preview owns both printouts, also when it failed.
    auto preview =
        std::make_unique<wxPrintPreview>(shownThrough.release(), printedThrough.release(), &dialogData);
    if (!preview->IsOk())
      return false;
    wxPrintPreview* shownPreview = preview.get();
    auto* frame = new wxPreviewFrame(preview.release(), GetParentWindow(), GetName() + _(" Preview"),
                                     wxDefaultPosition, wxSize(650, 500));
    frame->Initialize();
    frame->Centre(wxBOTH);
    frame->Show(true);
    // The canvas has its size and the page its place at the zoom only
    // once the shown window has been laid out.
    frame->CallAfter([frame, shownPreview] {
      FitPreview(*frame, *shownPreview);
      frame->Centre(wxBOTH);
    });
    return true;
  }

  bool DoPrint(wxHtmlPrintout* printout) override
  {
    CHtmlWindow::RemoveNetworkHandlers();
    // The caller deletes the HTML printout it handed over.
    CGraphicsPrintout through(*printout);
    through.ExpectWords(std::move(m_Words));
    m_Words.clear();
    if (!CDialogPrint::c_PdfTarget.empty())
      return PrintToPdf(through, *GetPrintData(), CDialogPrint::c_PdfTarget);
    wxPrintDialogData dialogData(*GetPrintData());
    wxPrinter printer(&dialogData);
    if (!printer.Print(GetParentWindow(), &through, true))
      return false;
    *GetPrintData() = printer.GetPrintDialogData().GetPrintData();
    return true;
  }

 private:
  std::vector<wxString> m_Words;
  wxString m_Header;
  wxString m_Footer;
  CPagedHtmlPrintout::Maker m_PagedWeeks;
};

// The document the next preview or print of `printing` lays out, and how
// its pages are made.
void ExpectPage(wxHtmlEasyPrinting& printing, const wxString& page, CPagedHtmlPrintout::Maker pages)
{
  if (auto* ours = dynamic_cast<CHtmlPrinting*>(&printing))
  {
    ours->Expect(page);
    ours->PageWeeks(std::move(pages));
  }
}
}  // namespace

wxString CDialogPrint::c_PdfTarget;

CDialogPrint::CDialogPrint(wxWindow* parent, bool calendarTable, const PrintContext& context) : m_Context(context)
{
  if (!wxXmlResource::Get()->LoadDialog(this, parent, c_DialogName))
  {
    CLog::Error(L"CDialogPrint::CDialogPrint(): Unable to load the dialog Print");
    return;
  }
  m_PrintKind = wxDynamicCast(FindWindow(ID_KIND), wxRadioBox);
  m_DateFrom = wxDynamicCast(FindWindow(ID_FROM), wxDatePickerCtrl);
  m_DateTo = wxDynamicCast(FindWindow(ID_TO), wxDatePickerCtrl);
  m_ShowTitle = wxDynamicCast(FindWindow(ID_TITLE), wxCheckBox);

  // The current month, first to last day.
  wxDateTime from = CClock::Now();
  CUtil::ResetTime(from);
  CUtil::SubtractDays(from, from.GetDay() - 1);
  wxDateTime to = from;
  to += wxDateSpan::Month();
  CUtil::SubtractDays(to, 1);
  if (m_DateFrom)
    m_DateFrom->SetValue(from);
  if (m_DateTo)
    m_DateTo->SetValue(to);
  if (m_PrintKind && m_PrintKind->GetCount() > PRINT_TABLE)
  {
    m_PrintKind->Enable(PRINT_SELECTED, false);
    m_PrintKind->Enable(PRINT_TABLE, calendarTable);
  }
  if (m_ShowTitle)
    m_ShowTitle->SetValue(true);
  EnableRange(false);
  SetTitle(_("Print items"));
  m_HtmlPrinting = CreateHTMLPrinting(this);

  CloseDropDownsOnEscape(*this);
  Bind(wxEVT_BUTTON, &CDialogPrint::OnPreview, this, ID_PREVIEW);
  Bind(wxEVT_BUTTON, &CDialogPrint::OnPrint, this, ID_PRINT_BUTTON);
  Bind(wxEVT_BUTTON, &CDialogPrint::OnPageSetup, this, ID_PAGE_SETUP);
  Bind(wxEVT_RADIOBOX, &CDialogPrint::OnChoise, this, ID_KIND);
  Bind(wxEVT_BUTTON, &CDialogPrint::OnOK, this, ID_CLOSE_BUTTON);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogPrint::OnClose, this);

  // A stored place is kept but never restored: the dialog only centres
  // itself until one is stored, so it cannot go through RestoreDialogPlace.
  CConfig& settings = m_Context.program.settings;
  DialogPlace place;
  place.position = settings.GetDialogPosition(CConfig::c_DialogSection, c_DialogName);
  place.size = settings.GetDialogSize(CConfig::c_DialogSection, c_DialogName);
  CUtil::PlaceDialog(this, place, 0, wxSize(0, 0), true, settings.m_KeepOnScreen.m_Value);
}

CDialogPrint::~CDialogPrint() = default;

void CDialogPrint::SetItems(wxArrayString uids)
{
  m_Items.swap(uids);
}

void CDialogPrint::SetSelected(const wxArrayString& uids)
{
  m_Selected = uids;
  if (!m_Selected.empty() && m_PrintKind && m_PrintKind->GetCount() > PRINT_SELECTED)
    m_PrintKind->Enable(PRINT_SELECTED, true);
}

wxString CDialogPrint::CreatePages()
{
  const int kind = m_PrintKind ? m_PrintKind->GetSelection() : PRINT_LISTED;
  // Set on every build, so that a page setup's orientation does not outlast
  // the next preview.
  if (m_HtmlPrinting)
    m_HtmlPrinting->GetPrintData()->SetOrientation(kind == PRINT_TABLE ? wxLANDSCAPE : wxPORTRAIT);
  CPrintMarkup markup(&m_Context.program.store, &m_Context.program.settings);
  if (kind == PRINT_TABLE)
    return markup.CalendarTable(m_DateFrom ? m_DateFrom->GetValue() : wxDefaultDateTime,
                                m_DateTo ? m_DateTo->GetValue() : wxDefaultDateTime,
                                m_ShowTitle && m_ShowTitle->GetValue());
  return markup.ItemPages(kind == PRINT_SELECTED ? m_Selected : m_Items);
}

wxString CDialogPrint::CreateFullItem(CalendarComponent* component, CCalendarManager& store, CConfig& settings)
{
  return CPrintMarkup(&store, &settings).FullItem(component);
}

wxString CDialogPrint::CreateBriefItem(CalendarComponent* component, const wxDateTime& date, CCalendarManager& store,
                                       CConfig& settings)
{
  return CPrintMarkup(&store, &settings).BriefItem(component, date);
}

std::unique_ptr<wxHtmlEasyPrinting> CDialogPrint::CreateHTMLPrinting(wxWindow* parent)
{
  const wxString product = L"Plumetra" +
                           wxString::Format(L" %i.%i", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR) +
                           wxString::Format(L".%i", PLUMETRA_VERSION_BUILD) +
                           wxString::Format(L" (b%i)", c_BuildNumber);
  auto printing = std::make_unique<CHtmlPrinting>(L"Plumetra", parent);
  printing->Frame(L"<table border=\"0\" width=\"100%\"><tr><td>" + product + L"</td><td align=\"RIGHT\">" +
                      CClock::Now().Format(L"%x %X") + L"</td></tr></table>",
                  L"<center>@PAGENUM@/@PAGESCNT@</center>");
  printing->SetFonts(wxString(), wxString(), c_FontSizes);
  wxPageSetupDialogData* setup = printing->GetPageSetupData();
  setup->SetMarginTopLeft(wxPoint(c_MarginMm, c_MarginMm));
  setup->SetMarginBottomRight(wxPoint(c_MarginMm, c_MarginMm));
  return printing;
}

void CDialogPrint::PrintComponent(CalendarComponent* component, wxWindow* parent, CCalendarManager& store,
                                  CConfig& settings)
{
  std::unique_ptr<wxHtmlEasyPrinting> printing = CreateHTMLPrinting(parent);
  printing->GetPrintData()->SetOrientation(wxPORTRAIT);
  printing->PreviewText(CreateFullItem(component, store, settings), wxString());
}

void CDialogPrint::EnableRange(bool enable)
{
  for (wxWindow* control : {static_cast<wxWindow*>(m_DateFrom), static_cast<wxWindow*>(m_DateTo),
                            static_cast<wxWindow*>(m_ShowTitle)})
    if (control)
      control->Enable(enable);
}

void CDialogPrint::SavePlace()
{
  if (KeepDialogPlace(this, m_Context.program.settings, c_DialogName))
    m_Context.program.settings.Save(true);
}

CPagedHtmlPrintout::Maker CDialogPrint::WeekPages() const
{
  if (!m_PrintKind || m_PrintKind->GetSelection() != PRINT_TABLE)
    return nullptr;
  const wxDateTime from = m_DateFrom ? m_DateFrom->GetValue() : wxDefaultDateTime;
  const wxDateTime to = m_DateTo ? m_DateTo->GetValue() : wxDefaultDateTime;
  const bool title = m_ShowTitle && m_ShowTitle->GetValue();
  // The preview's own Print button makes the pages again, from the store
  // as it is by then.
  const CPrintMarkup markup(&m_Context.program.store, &m_Context.program.settings);
  return [markup, from, to, title](const std::vector<size_t>& opening) {
    return markup.CalendarPages(from, to, title, opening);
  };
}

void CDialogPrint::OnPreview(wxCommandEvent& /*event*/)
{
  if (!m_HtmlPrinting)
    return;
  const wxString page = CreatePages();
  ExpectPage(*m_HtmlPrinting, page, WeekPages());
  m_HtmlPrinting->PreviewText(page, wxString());
}

void CDialogPrint::OnPrint(wxCommandEvent& /*event*/)
{
  if (!m_HtmlPrinting)
    return;
  const wxString page = CreatePages();
  ExpectPage(*m_HtmlPrinting, page, WeekPages());
  m_HtmlPrinting->PrintText(page, wxString());
}

void CDialogPrint::OnPageSetup(wxCommandEvent& /*event*/)
{
  if (m_HtmlPrinting)
    m_HtmlPrinting->PageSetup();
}

void CDialogPrint::OnChoise(wxCommandEvent& /*event*/)
{
  EnableRange(m_PrintKind && m_PrintKind->GetSelection() == PRINT_TABLE);
}

void CDialogPrint::OnOK(wxCommandEvent& /*event*/)
{
  SavePlace();
  if (IsModal())
    EndModal(ID_CLOSE_BUTTON);
  else
    Hide();
}

void CDialogPrint::OnClose(wxCloseEvent& /*event*/)
{
  SavePlace();
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}
