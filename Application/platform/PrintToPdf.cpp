#include "platform/PrintToPdf.h"

#include <memory>

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/cmndata.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/paper.h>
#include <wx/print.h>

#include "util/Log.h"

namespace
{
// One point of the PDF is one device unit, as on a 72-dpi printer.
const int c_PointsPerInch = 72;
const double c_MmPerInch = 25.4;

struct CairoSurfaceDeleter
{
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter
{
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// A drawing surface made from a bare cairo context knows no size, and the
// HTML printout scales its pages by the device's size: this one reports the
// page's.
class CPdfDCImpl : public wxGCDCImpl
{
 public:
  CPdfDCImpl(wxDC* owner, wxGraphicsContext* context, const wxSize& points, const wxSize& mm)
      : wxGCDCImpl(owner, context), m_Points(points), m_Mm(mm)
  {
  }
  void DoGetSize(int* width, int* height) const override
  {
    if (width)
      *width = m_Points.x;
    if (height)
      *height = m_Points.y;
  }
  void DoGetSizeMM(int* width, int* height) const override
  {
    if (width)
      *width = m_Mm.x;
    if (height)
      *height = m_Mm.y;
  }
  wxSize GetPPI() const override { return wxSize(c_PointsPerInch, c_PointsPerInch); }

 private:
  wxSize m_Points;
  wxSize m_Mm;
};

class CPdfDC : public wxDC
{
 public:
  CPdfDC(wxGraphicsContext* context, const wxSize& points, const wxSize& mm)
      : wxDC(new CPdfDCImpl(this, context, points, mm))
  {
  }
};

// The paper in millimetres, turned for landscape; A4 when the print data
// names none.
wxSize PaperMm(const wxPrintData& data)
{
  wxSize mm(210, 297);
  if (const wxPrintPaperType* paper = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()) : nullptr)
    mm = paper->GetSize() / 10;  // tenths of a millimetre
  else if (data.GetPaperSize().x > 0 && data.GetPaperSize().y > 0)
    mm = data.GetPaperSize();
  if (data.GetOrientation() == wxLANDSCAPE)
    mm = wxSize(mm.y, mm.x);
  return mm;
}
}  // namespace

bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path)
{
  const wxSize mm = PaperMm(data);
  const double width = mm.x * c_PointsPerInch / c_MmPerInch;
  const double height = mm.y * c_PointsPerInch / c_MmPerInch;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_pdf_surface_create(path.utf8_str(), width, height));
  std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
  if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS)
  {
    CLog::ErrorArgs(L"PrintToPdf(): Unable to write the file: %s", path);
    return false;
  }
  // The drawing surface owns the graphics context.
  wxGraphicsContext* context = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cairo.get());
  const wxSize points(static_cast<int>(width), static_cast<int>(height));
  bool printed = false;
  {
    CPdfDC dc(context, points, mm);
    printout.SetPPIScreen(wxGetDisplayPPI());
    printout.SetPPIPrinter(c_PointsPerInch, c_PointsPerInch);
    printout.SetDC(&dc);
    printout.SetPageSizePixels(points.x, points.y);
    printout.SetPaperRectPixels(wxRect(points));
    printout.SetPageSizeMM(mm.x, mm.y);
    printout.OnPreparePrinting();
    int minPage = 0;
    int maxPage = 0;
    int fromPage = 0;
    int toPage = 0;
    printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
    printout.OnBeginPrinting();
    if (maxPage >= minPage && minPage > 0 && printout.OnBeginDocument(minPage, maxPage))
    {
      for (int page = minPage; page <= maxPage && printout.HasPage(page); ++page)
      {
        printout.OnPrintPage(page);
        context->Flush();
        cairo_show_page(cairo.get());
        printed = true;
      }
      printout.OnEndDocument();
    }
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
  }
  cairo.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
  {
    CLog::ErrorArgs(L"PrintToPdf(): Unable to write the file: %s", path);
    return false;
  }
  return printed;
}
