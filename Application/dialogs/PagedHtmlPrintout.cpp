#include "dialogs/PagedHtmlPrintout.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>
#include <wx/intl.h>

#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace
{
// The toolkit's printout scales pixels of the page by the printer's
// resolution over this one.
constexpr double c_TypicalScreenDpi = 96.0;
// Each layout after the first adds at least one block that opens a page,
// and a page is opened by one block: a document longer than this many pages
// keeps the pages of its last layout.
constexpr int c_MostLayouts = 64;
// A break of the toolkit's pagination always comes: this many pages is a
// document no one prints.
constexpr int c_MostPages = 10000;
}  // namespace

CPagedHtmlPrintout::CPagedHtmlPrintout(const wxString& title, Maker maker, AnchorName anchor, const int* fontSizes)
    : wxHtmlPrintout(title), m_Maker(std::move(maker)), m_Anchor(std::move(anchor)), m_FontSizes(fontSizes)
{
}

std::vector<size_t> CPagedHtmlPrintout::OpeningBlocks(const std::vector<int>& pageTops,
                                                      const std::vector<int>& blockTops, int tolerance)
{
  std::vector<size_t> opening;
  for (int top : pageTops)
  {
    const auto block = std::lower_bound(blockTops.begin(), blockTops.end(), top);
    if (block == blockTops.end() || *block - top > tolerance)
      continue;
    const auto index = static_cast<size_t>(block - blockTops.begin());
    if (index > 0 && (opening.empty() || opening.back() < index))
      opening.push_back(index);
  }
  return opening;
}

bool CPagedHtmlPrintout::CheckFit(const wxSize& pageArea, const wxSize& docArea) const
{
  m_Area = pageArea;
  if (m_Fits < 0)
  {
    m_Fits = 1;
    if (docArea.x > pageArea.x && !IsPreview())
      m_Fits = CMessagePresenter::Question(
                   nullptr, _("Printing"),
                   wxString::Format(_("The document \"%s\" doesn't fit on the page horizontally and will be "
                                      "truncated if printed.\n\nWould you like to proceed with printing it "
                                      "nevertheless?"),
                                    GetTitle())) == wxID_YES;
  }
  return m_Fits == 1;
}

bool CPagedHtmlPrintout::Paginate(const wxString& document, std::vector<int>& pageTops,
                                  std::vector<int>& blockTops) const
{
  wxDC* dc = GetDC();
  int printerX = 0, printerY = 0, screenX = 0, screenY = 0;
  GetPPIPrinter(&printerX, &printerY);
  GetPPIScreen(&screenX, &screenY);
  if (!dc || m_Area.x <= 0 || m_Area.y <= 0 || printerY <= 0 || screenY <= 0)
    return false;
  // As the toolkit's printout sets up its renderer, on the DC it left
  // scaled to the page.
  const double pixelScale = printerY / c_TypicalScreenDpi;
  const double fontScale = static_cast<double>(printerY) / screenY;
  wxFileSystem files;
  wxHtmlWinParser parser;
  parser.SetFS(&files);
  parser.SetDC(dc, pixelScale, fontScale);
  parser.SetFonts(wxString(), wxString(), m_FontSizes);
  std::unique_ptr<wxHtmlContainerCell> cells(static_cast<wxHtmlContainerCell*>(parser.Parse(document)));
  if (!cells)
    return false;
  // Declared after the cells it lays out and pages, so it goes first.
  wxHtmlDCRenderer renderer;
  renderer.SetDC(dc, pixelScale, fontScale);
  renderer.SetSize(m_Area.x, m_Area.y);
  renderer.SetHtmlCell(*cells);

  std::vector<int> breaks;
  for (int at = 0; static_cast<int>(breaks.size()) < c_MostPages;)
  {
    at = renderer.FindNextPageBreak(at);
    if (at == wxNOT_FOUND)
      break;
    breaks.push_back(at);
  }
  // The last break ends the last page.
  if (!breaks.empty())
    breaks.pop_back();
  pageTops = std::move(breaks);

  // The first block's top is never a later page's.
  blockTops.assign(1, 0);
  for (size_t block = 1;; ++block)
  {
    const wxString name = m_Anchor(block);
    const wxHtmlCell* anchor = cells->Find(wxHTML_COND_ISANCHOR, &name);
    if (!anchor)
      break;
    blockTops.push_back(anchor->GetAbsPos(cells.get()).y);
  }
  return true;
}

void CPagedHtmlPrintout::OnPreparePrinting()
{
  std::vector<size_t> opening;
  wxString document = m_Maker(opening);
  SetHtmlText(document);
  wxHtmlPrintout::OnPreparePrinting();
  // Cancelled: no pages, and none to lay out.
  if (m_Fits == 0)
    return;
  bool changed = false;
  for (int layout = 0; layout < c_MostLayouts; ++layout)
  {
    std::vector<int> pageTops;
    std::vector<int> blockTops;
    if (!Paginate(document, pageTops, blockTops))
      break;
    // A block opening a page is moved there by a page break of its own, so
    // it opens one in every later layout too: the pages only grow in number
    // until none is opened by another block.
    std::vector<size_t> found = OpeningBlocks(pageTops, blockTops, 1);
    std::vector<size_t> more;
    std::set_difference(found.begin(), found.end(), opening.begin(), opening.end(), std::back_inserter(more));
    if (more.empty())
      break;
    std::vector<size_t> joined;
    std::set_union(opening.begin(), opening.end(), more.begin(), more.end(), std::back_inserter(joined));
    opening.swap(joined);
    document = m_Maker(opening);
    changed = true;
  }
  if (!changed)
    return;
  CLog::DebugArgs(L"CPagedHtmlPrintout::OnPreparePrinting(): %i pages after the first open with a block of their own",
                  static_cast<int>(opening.size()));
  SetHtmlText(document);
  wxHtmlPrintout::OnPreparePrinting();
}
