#include "platform/GraphicsPrintout.h"

#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>

namespace
{
// A surface that measures the page as the printer's does (its size in the
// printer's dots, its millimetres and dots per inch), whatever context it
// draws through at the moment.
class CPageDCImpl : public wxGCDCImpl
{
 public:
  CPageDCImpl(wxDC* owner, const wxPrinterDC& printer)
      : wxGCDCImpl(owner, printer), m_Size(printer.GetSize()), m_Mm(printer.GetSizeMM()), m_Ppi(printer.GetPPI())
  {
  }
  void DoGetSize(int* width, int* height) const override
  {
    if (width)
      *width = m_Size.x;
    if (height)
      *height = m_Size.y;
  }
  void DoGetSizeMM(int* width, int* height) const override
  {
    if (width)
      *width = m_Mm.x;
    if (height)
      *height = m_Mm.y;
  }
  wxSize GetPPI() const override { return m_Ppi; }

 private:
  wxSize m_Size;
  wxSize m_Mm;
  wxSize m_Ppi;
};

class CPageDC : public wxDC
{
 public:
  explicit CPageDC(const wxPrinterDC& printer) : wxDC(new CPageDCImpl(this, printer)) {}
};

// Takes `context` and lets the one before go.
void DrawThrough(wxDC& page, wxGraphicsContext* context)
{
  static_cast<wxGCDCImpl*>(page.GetImpl())->SetGraphicsContext(context);
}
}  // namespace

CGraphicsPrintout::CGraphicsPrintout(wxPrintout& inner) : wxPrintout(inner.GetTitle()), m_Inner(&inner) {}

CGraphicsPrintout::CGraphicsPrintout(std::unique_ptr<wxPrintout> inner)
    : wxPrintout(inner->GetTitle()), m_Owned(std::move(inner)), m_Inner(m_Owned.get())
{
}

CGraphicsPrintout::~CGraphicsPrintout()
{
  m_Inner->SetDC(nullptr);
}

void CGraphicsPrintout::DrawOnPrinter()
{
  if (m_Page)
    DrawThrough(*m_Page, wxGraphicsContext::Create(*static_cast<wxPrinterDC*>(GetDC())));
}

void CGraphicsPrintout::DrawNowhere()
{
  if (!m_Page)
    return;
  if (wxGraphicsContext* context = static_cast<wxGCDCImpl*>(m_Page->GetImpl())->GetGraphicsContext())
    context->Flush();
  DrawThrough(*m_Page, wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
}

void CGraphicsPrintout::OnPreparePrinting()
{
  wxDC* dc = GetDC();
  auto* printer = wxDynamicCast(dc, wxPrinterDC);
  m_Page.reset();
  if (printer)
    m_Page = std::make_unique<CPageDC>(*printer);
  int ppiX = 0;
  int ppiY = 0;
  GetPPIScreen(&ppiX, &ppiY);
  m_Inner->SetPPIScreen(ppiX, ppiY);
  GetPPIPrinter(&ppiX, &ppiY);
  m_Inner->SetPPIPrinter(ppiX, ppiY);
  int width = 0;
  int height = 0;
  GetPageSizePixels(&width, &height);
  m_Inner->SetPageSizePixels(width, height);
  GetPageSizeMM(&width, &height);
  m_Inner->SetPageSizeMM(width, height);
  m_Inner->SetPaperRectPixels(GetPaperRectPixels());
  m_Inner->SetPreview(GetPreview());
  m_Inner->SetDC(m_Page ? m_Page.get() : dc);
  // The pages are laid out with the printer's own text measures.
  m_Inner->OnPreparePrinting();
  DrawNowhere();
}

void CGraphicsPrintout::OnBeginPrinting()
{
  m_Inner->OnBeginPrinting();
}

void CGraphicsPrintout::OnEndPrinting()
{
  m_Inner->OnEndPrinting();
}

bool CGraphicsPrintout::OnBeginDocument(int startPage, int endPage)
{
  return m_Inner->OnBeginDocument(startPage, endPage);
}

void CGraphicsPrintout::OnEndDocument()
{
  m_Inner->OnEndDocument();
}

bool CGraphicsPrintout::OnPrintPage(int page)
{
  DrawOnPrinter();
  const bool printed = m_Inner->OnPrintPage(page);
  DrawNowhere();
  return printed;
}

bool CGraphicsPrintout::HasPage(int page)
{
  return m_Inner->HasPage(page);
}

void CGraphicsPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
  m_Inner->GetPageInfo(minPage, maxPage, pageFrom, pageTo);
}
