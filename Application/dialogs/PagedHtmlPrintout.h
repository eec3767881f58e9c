// CPagedHtmlPrintout: an HTML printout whose document is made again once its
// pages are known, so that what heads the first page can head every page
// (the calendar table's weekday names). The document marks its blocks with
// anchors; the printout lays it out as the toolkit's printout lays it out on
// the same page, finds the blocks the page breaks fall before and asks for
// the document with those blocks opening pages of their own, until no other
// block opens one. Made by the HTML printing for one preview or print; GUI
// thread.
#pragma once

#include <functional>
#include <vector>

#include <wx/html/htmprint.h>

class CPagedHtmlPrintout : public wxHtmlPrintout
{
 public:
  // The document with each block of `opening` (ascending, never 0) opening
  // a page of its own.
  using Maker = std::function<wxString(const std::vector<size_t>& opening)>;
  // The name of the anchor just above block k (k from 1; the first block
  // opens the first page and has none); the blocks are counted without a
  // gap.
  using AnchorName = std::function<wxString(size_t block)>;

  // `fontSizes`: the seven sizes the caller also hands SetFonts (with the
  // default faces); it outlives the printout.
  CPagedHtmlPrintout(const wxString& title, Maker maker, AnchorName anchor, const int* fontSizes);

  void OnPreparePrinting() override;

  // The blocks that open the pages which begin at `pageTops` (document
  // pixels, ascending), given the tops of the blocks (`blockTops`, by
  // index): the block whose top a page begins at, within `tolerance`
  // pixels. A page that begins inside a block (one taller than a page) is
  // opened by none.
  static std::vector<size_t> OpeningBlocks(const std::vector<int>& pageTops, const std::vector<int>& blockTops,
                                           int tolerance);

 private:
  // Keeps the page's printing area for the layout of the pages. The
  // document wider than the page: previewed all the same, printed only when
  // the user agrees (asked once, also when the pages are laid out again).
  bool CheckFit(const wxSize& pageArea, const wxSize& docArea) const override;
  // The page tops (after the first page) and block tops of `document` as
  // the toolkit's printout lays it out on this printout's page. False when
  // it cannot be laid out (no page measured yet).
  bool Paginate(const wxString& document, std::vector<int>& pageTops, std::vector<int>& blockTops) const;

  Maker m_Maker;
  AnchorName m_Anchor;
  const int* m_FontSizes;
  // Set by CheckFit while the toolkit lays the document out.
  mutable wxSize m_Area;
  mutable int m_Fits = -1;  // -1: not asked yet; else 0 or 1
};
