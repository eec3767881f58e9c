/*
 * Runs a printout through GTK's export operation, which writes the PDF while its signals drive a
 * Job on the caller's stack. Beginning creates the printer surface, gives the printout its
 * measurements and tells GTK the number of pages; each draw signal then prints one page, and the
 * end signal closes the printing. The print data must be converted to its native form before GTK's
 * settings are read from it, and the surface is taken down once the run returns.
 */
#include "platform/PrintToPdf.h"

#include <memory>

#include <gtk/gtk.h>
#include <wx/cmndata.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include "util/Log.h"

namespace
{
struct GObjectDeleter
{
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorDeleter
{
  void operator()(GError* error) const { g_error_free(error); }
};
struct PaperDeleter
{
  void operator()(GtkPaperSize* paper) const { gtk_paper_size_free(paper); }
};

// One print job, as the toolkit's GTK printer runs it once its dialog has
// been answered: the printer surface is made from GTK's print context, the
// printout learns the page from it, and each page is drawn between the
// surface's StartPage and EndPage.
struct Job
{
  Job(wxPrintout& printed, const wxPrintData& printData) : printout(printed), data(printData) {}

  wxPrintout& printout;
  wxPrintData data;
  // Exists only from Begin() on, because it needs GTK's print context; the printout borrows it.
  std::unique_ptr<wxPrinterDC> dc;
  int minPage = 0;
  int maxPage = 0;
  bool printed = false;

  void Begin(GtkPrintOperation* operation, GtkPrintContext* context)
  {
    // Must come before the surface is made, which draws into the context found in the native data.
    static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->SetPrintContext(context);
    dc = std::make_unique<wxPrinterDC>(data);
    printout.SetPPIScreen(wxGetDisplayPPI());
    printout.SetPPIPrinter(dc->GetResolution(), dc->GetResolution());
    printout.SetDC(dc.get());
    const wxSize size = dc->GetSize();
    printout.SetPageSizePixels(size.x, size.y);
    printout.SetPaperRectPixels(wxRect(size));
    const wxSize mm = dc->GetSizeMM();
    printout.SetPageSizeMM(mm.x, mm.y);
    // Called after the resolution, page size and surface are set, since a printout may paginate
    // here, and before GetPageInfo(), whose answer can depend on that.
    printout.OnPreparePrinting();
    int fromPage = 0;
    int toPage = 0;
    printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
    printout.OnBeginPrinting();
    // Pages 2 to 4 give 4 - 2 + 1 = 3; an empty range or a first page below 1 gives 0. The
    // printout's suggested from and to pages are not used, so the whole range is exported.
    gtk_print_operation_set_n_pages(operation, maxPage >= minPage && minPage > 0 ? maxPage - minPage + 1 : 0);
  }

  void Draw(int index)
  {
    // GTK counts from 0: with a first page of 2, index 0 is page 2.
    const int page = minPage + index;
    if (page == minPage && !printout.OnBeginDocument(minPage, maxPage))
      return;
    if (printout.HasPage(page))
    {
      dc->StartPage();
      // OnPrintPage() stands first so that it runs for every page; the other way round, the first
      // success would short-circuit the rest and leave them blank.
      printed = printout.OnPrintPage(page) || printed;
      dc->EndPage();
    }
    // Tested outside the HasPage() branch, so the document is also ended when the last number has
    // no page.
    if (page == maxPage)
      printout.OnEndDocument();
  }
};

void OnBegin(GtkPrintOperation* operation, GtkPrintContext* context, gpointer job)
{
  static_cast<Job*>(job)->Begin(operation, context);
}

void OnDraw(GtkPrintOperation* /*operation*/, GtkPrintContext* /*context*/, gint index, gpointer job)
{
  static_cast<Job*>(job)->Draw(index);
}

void OnEnd(GtkPrintOperation* /*operation*/, GtkPrintContext* /*context*/, gpointer job)
{
  static_cast<Job*>(job)->printout.OnEndPrinting();
}

// The page of the print data; A4 when it names no paper.
std::unique_ptr<GtkPageSetup, GObjectDeleter> PageSetup(const wxPrintData& data, GtkPrintSettings* settings)
{
  std::unique_ptr<GtkPageSetup, GObjectDeleter> setup(gtk_page_setup_new());
  // A4 is forced only when there is neither a paper id nor a full custom size; a size of 100 by
  // 150 without an id is still taken from the settings.
  std::unique_ptr<GtkPaperSize, PaperDeleter> paper(
      data.GetPaperId() == wxPAPER_NONE && (data.GetPaperSize().x <= 0 || data.GetPaperSize().y <= 0)
          ? gtk_paper_size_new(GTK_PAPER_NAME_A4)
          : gtk_print_settings_get_paper_size(settings));
  // The settings may hold no paper size, which GTK reports as null.
  if (!paper)
    paper.reset(gtk_paper_size_new(GTK_PAPER_NAME_A4));
  gtk_page_setup_set_paper_size_and_default_margins(setup.get(), paper.get());
  gtk_page_setup_set_orientation(setup.get(), data.GetOrientation() == wxLANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                                   : GTK_PAGE_ORIENTATION_PORTRAIT);
  return setup;
}
}  // namespace

bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path)
{
  Job job(printout, data);
  job.data.ConvertToNative();
  auto* native = static_cast<wxGtkPrintNativeData*>(job.data.GetNativeData());
  std::unique_ptr<GtkPrintOperation, GObjectDeleter> operation(gtk_print_operation_new());
  gtk_print_operation_set_print_settings(operation.get(), native->GetPrintConfig());
  // The operation takes its own reference, so the temporary page setup may go at the end of this
  // statement.
  gtk_print_operation_set_default_page_setup(operation.get(), PageSetup(job.data, native->GetPrintConfig()).get());
  gtk_print_operation_set_export_filename(operation.get(), path.utf8_str());
  // The callbacks get a pointer to the local `job`, which holds because the run below is
  // synchronous and returns after the last signal.
  g_signal_connect(operation.get(), "begin-print", G_CALLBACK(OnBegin), &job);
  g_signal_connect(operation.get(), "draw-page", G_CALLBACK(OnDraw), &job);
  g_signal_connect(operation.get(), "end-print", G_CALLBACK(OnEnd), &job);
  GError* raw = nullptr;
  const GtkPrintOperationResult result =
      gtk_print_operation_run(operation.get(), GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &raw);
  std::unique_ptr<GError, ErrorDeleter> error(raw);
  // The printout outlives the job, so its pointer is cleared before the surface is destroyed.
  printout.SetDC(nullptr);
  job.dc.reset();
  // The print data is shared with its owner: it keeps no context of a job that ended.
  native->SetPrintContext(nullptr);
  if (result != GTK_PRINT_OPERATION_RESULT_APPLY)
  {
    CLog::ErrorArgs(L"PrintToPdf(): Unable to write the file: %s (%s)", path,
                    error ? wxString::FromUTF8(error->message) : wxString());
    return false;
  }
  // GTK may finish the export without any page having printed, and that counts as failure too.
  return job.printed;
}
