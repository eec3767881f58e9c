#include "platform/GraphicsPrintout.h"

#include <functional>
#include <unordered_map>
#include <vector>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/hashmap.h>

#include "platform/WordMeasure.h"

namespace
{
using Extent = WordExtent;

// How many of the expected words, from the one asked for on, are measured
// together: measuring costs less the more words share a layout, up to about
// this many.
constexpr size_t c_WordsAtOnce = 48;

struct ExtentKey
{
  const wxObjectRefData* font;
  wxString text;
  bool operator==(const ExtentKey& other) const { return font == other.font && text == other.text; }
};

struct ExtentKeyHash
{
  size_t operator()(const ExtentKey& key) const
  {
    return std::hash<const void*>()(key.font) ^ wxStringHash()(key.text);
  }
};

// A surface that measures the page as the surface it draws on does (its
// size in dots, its millimetres and dots per inch), whatever context it
// draws through at the moment. The HTML layout measures every word of the
// document through Pango, most of them many times over (times, names,
// places): each word is measured once per font.
class CPageDCImpl : public wxGCDCImpl
{
 public:
  explicit CPageDCImpl(wxDC* owner) : wxGCDCImpl(owner) {}

  // Takes `context`, which draws on `target`, and lets the one before go.
  void DrawThrough(wxGraphicsContext* context, const wxDC& target)
  {
    m_Size = target.GetSize();
    m_Mm = target.GetSizeMM();
    m_Ppi = target.GetPPI();
    SetGraphicsContext(context);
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

  void DoGetTextExtent(const wxString& text, wxCoord* width, wxCoord* height, wxCoord* descent,
                       wxCoord* leading, const wxFont* font) const override
  {
    const wxFont& measured = font && font->IsOk() ? *font : m_font;
    ExtentKey key{measured.GetRefData(), text};
    auto found = m_Extents.find(key);
    if (found == m_Extents.end())
    {
      // The font is kept, so that its data's address names no other font
      // while the cache lives.
      if (m_Fonts.empty() || m_Fonts.back().GetRefData() != measured.GetRefData())
        m_Fonts.push_back(measured);
      if (MeasureAhead(text, measured))
        found = m_Extents.find(key);
    }
    if (found == m_Extents.end())
    {
      Extent extent;
      wxGCDCImpl::DoGetTextExtent(text, &extent.width, &extent.height, &extent.descent, &extent.leading, font);
      found = m_Extents.emplace(std::move(key), extent).first;
    }
    if (width)
      *width = found->second.width;
    if (height)
      *height = found->second.height;
    if (descent)
      *descent = found->second.descent;
    if (leading)
      *leading = found->second.leading;
  }

  // The words the page's text will ask for, in the order they come up;
  // null for none.
  void Expect(const std::vector<wxString>* words)
  {
    m_Expected = words;
    m_Places.clear();
    if (!words)
      return;
    m_Places.reserve(words->size());
    for (size_t i = 0; i < words->size(); ++i)
      m_Places.emplace((*words)[i], i);
  }

 private:
  // A text the layout asks for, when it is one of the expected words:
  // measures it together with the expected words after it that this font
  // has not measured yet. A new word of a page comes up after the ones
  // before it, so the next ones asked for are mostly measured already.
  // False when nothing was measured.
  bool MeasureAhead(const wxString& text, const wxFont& font) const
  {
    wxGraphicsContext* context = GetGraphicsContext();
    const auto place = m_Places.find(text);
    if (!context || place == m_Places.end() || !CanMeasureTogether(text))
      return false;
    std::vector<wxString> words;
    words.reserve(c_WordsAtOnce);
    for (size_t i = place->second; i < m_Expected->size() && words.size() < c_WordsAtOnce; ++i)
    {
      const wxString& word = (*m_Expected)[i];
      if (!m_Extents.count(ExtentKey{font.GetRefData(), word}) && CanMeasureTogether(word))
        words.push_back(word);
    }
    std::vector<Extent> extents;
    if (!MeasureWords(*context, font, words, extents))
      return false;
    for (size_t i = 0; i < words.size(); ++i)
      m_Extents.emplace(ExtentKey{font.GetRefData(), std::move(words[i])}, extents[i]);
    return true;
  }

  wxSize m_Size;
  wxSize m_Mm;
  wxSize m_Ppi;
  const std::vector<wxString>* m_Expected = nullptr;
  std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_Places;
  mutable std::unordered_map<ExtentKey, Extent, ExtentKeyHash> m_Extents;
  mutable std::vector<wxFont> m_Fonts;
};

class CPageDC : public wxDC
{
 public:
  CPageDC() : wxDC(new CPageDCImpl(this)) {}
  CPageDCImpl& Page() { return *static_cast<CPageDCImpl*>(GetImpl()); }
};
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

void CGraphicsPrintout::ExpectWords(std::vector<wxString> words)
{
  m_Words = std::move(words);
  if (m_Page)
    static_cast<CPageDC&>(*m_Page).Page().Expect(m_Words.empty() ? nullptr : &m_Words);
}

bool CGraphicsPrintout::DrawOnTarget()
{
  wxDC* target = GetDC();
  wxGraphicsContext* context = target ? wxGraphicsContext::CreateFromUnknownDC(*target) : nullptr;
  if (!context)
    return false;
  if (!m_Page)
  {
    m_Page = std::make_unique<CPageDC>();
    static_cast<CPageDC&>(*m_Page).Page().Expect(m_Words.empty() ? nullptr : &m_Words);
  }
  static_cast<CPageDC&>(*m_Page).Page().DrawThrough(context, *target);
  return true;
}

void CGraphicsPrintout::DrawNowhere()
{
  if (!m_Page)
    return;
  CPageDCImpl& page = static_cast<CPageDC&>(*m_Page).Page();
  if (wxGraphicsContext* context = page.GetGraphicsContext())
    context->Flush();
  page.SetGraphicsContext(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
}

void CGraphicsPrintout::ShareGeometry()
{
  int x = 0;
  int y = 0;
  GetPPIScreen(&x, &y);
  m_Inner->SetPPIScreen(x, y);
  GetPPIPrinter(&x, &y);
  m_Inner->SetPPIPrinter(x, y);
  GetPageSizePixels(&x, &y);
  m_Inner->SetPageSizePixels(x, y);
  GetPageSizeMM(&x, &y);
  m_Inner->SetPageSizeMM(x, y);
  m_Inner->SetPaperRectPixels(GetPaperRectPixels());
  m_Inner->SetPreview(GetPreview());
}

void CGraphicsPrintout::OnPreparePrinting()
{
  ShareGeometry();
  // The pages are laid out with the target's own text measures.
  const bool through = DrawOnTarget();
  m_Inner->SetDC(through ? m_Page.get() : GetDC());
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
  // A preview draws each page on a surface of its own, at its zoom.
  ShareGeometry();
  const bool through = DrawOnTarget();
  m_Inner->SetDC(through ? m_Page.get() : GetDC());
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
  // The GTK printer asks before the pages are laid out, when the HTML
  // printout names pages 1 to -1; its dialog took that for "Pages: 1" and a
  // month printed as its first page only. No selection offers every page,
  // however many the layout then makes.
  if (pageFrom && pageTo && *pageTo < *pageFrom)
    *pageFrom = *pageTo = 0;
}
