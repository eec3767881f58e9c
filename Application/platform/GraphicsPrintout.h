// CGraphicsPrintout: prints another printout's pages through a graphics
// context laid over the printer's own cairo context, one per page. The
// toolkit's GTK printer surface draws a text that has a solid background at
// the page's origin instead of at its place, and an HTML table cell with a
// background colour draws its words that way: printed, a calendar table kept
// its grey boxes and lost every word, while the preview (drawn through a
// graphics context already) showed them. A preview's pages go the same way,
// for the words' measures that the surface keeps (see the .cpp). Whoever
// prints it owns this one. GUI thread.
#pragma once

#include <memory>
#include <vector>

#include <wx/print.h>

class wxDC;

class CGraphicsPrintout : public wxPrintout
{
 public:
  // `inner` outlives this one.
  explicit CGraphicsPrintout(wxPrintout& inner);
  explicit CGraphicsPrintout(std::unique_ptr<wxPrintout> inner);
  ~CGraphicsPrintout() override;

  // The words the other printout will measure, in the order they come up
  // (HtmlWords of an HTML printout's page): measured several at a time,
  // which costs less than one by one; a word left out is measured when
  // asked for.
  void ExpectWords(std::vector<wxString> words);

  void OnPreparePrinting() override;
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  bool OnBeginDocument(int startPage, int endPage) override;
  void OnEndDocument() override;
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

 private:
  // The other printout's surface draws through the target (the printer, or
  // a preview's page picture) for the time of one call only: the graphics
  // context saves the target's cairo state and restores it when it goes,
  // which must happen inside the toolkit's own save and restore around each
  // page. False when the target has no graphics context to draw through:
  // the other printout then draws on the target itself.
  bool DrawOnTarget();
  void DrawNowhere();
  // The page's measures that the printer or preview gave this one.
  void ShareGeometry();

  std::unique_ptr<wxPrintout> m_Owned;  // null when the other printout is not ours
  wxPrintout* m_Inner;
  std::vector<wxString> m_Words;  // before the page, which reads them
  std::unique_ptr<wxDC> m_Page;   // made at the first page or layout
};
