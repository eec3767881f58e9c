/*
 * Measures and draws text with glyphs copied out of one image strip. The alphabet text links the
 * two: a character's position in it is both its cell in the strip and its index in the width list.
 * GetCells works the cell size out afresh on each call, loading the image if needed, and Advance
 * turns a character into a pen movement. GetSize and Draw both rely on Advance, so the measured
 * width and the drawn positions agree.
 */
#include "skin/ElementBitmapFont.h"

#include "util/Log.h"
#include "skin/AppearanceItem.h"
#include "util/ImageTools.h"
#include "util/Util.h"

namespace
{
long ReadFontNumber(const wxString& value)
{
  // Whatever the toolkit could read counts, also when the text goes on.
  long number = 0;
  value.ToLong(&number, 10);
  return number;
}
}  // namespace

// The glyph strip and the size of one cell; a strip that cannot be used
// gives empty cells.
struct CElementBitmapFont::Cells
{
  wxImage* strip = nullptr;
  int width = 0;
  int height = 0;

  wxRect Glyph(int index) const
  {
    // The direction test must match the one in GetCells; a square strip counts as a column in
    // both. Callers check that the strip is not null first.
    if (strip->GetWidth() > strip->GetHeight())
      return wxRect(index * width, 0, width, height);
    return wxRect(0, index * height, width, height);
  }
};

CElementBitmapFont::CElementBitmapFont(const wxString& id, const CConfig& settings)
    : CElementBitmap(id, settings)
{
}

CElementBitmapFont::~CElementBitmapFont() = default;

CElementBitmapFont::Cells CElementBitmapFont::GetCells()
{
  Cells cells;
  const int count = static_cast<int>(m_Alphabet.length());
  if (count == 0)
    return cells;
  // Frame 0 exists only with a frame count below 2; otherwise slot 0 is empty and the font has no
  // cells.
  wxImage* strip = GetImage(0);
  if (!strip || !strip->IsOk())
    return cells;
  cells.strip = strip;
  if (strip->GetWidth() > strip->GetHeight())
  {
    // A strip 260 wide and 20 high with 26 characters gives cells of 10 by 20; a remainder is
    // dropped.
    cells.width = strip->GetWidth() / count;
    cells.height = strip->GetHeight();
  }
  else
  {
    cells.width = strip->GetWidth();
    cells.height = strip->GetHeight() / count;
  }
  return cells;
}

int CElementBitmapFont::Advance(const Cells& cells, wxUniChar c, int* glyph) const
{
  const int index = m_Alphabet.Find(c);
  if (glyph)
    *glyph = index;
  // A character outside the alphabet still takes up a full cell, left blank by Draw.
  if (index == wxNOT_FOUND || !cells.strip)
    return cells.width;
  const int width = static_cast<size_t>(index) < m_GlyphWidths.size() ? m_GlyphWidths[index] : -1;
  return width == -1 ? cells.width : width;
}

void CElementBitmapFont::Set(const wxString& key, const wxString& value)
{
  const wxString name = key.Lower();
  if (name == L"alphabet")
    SetAlphabet(value);
  else if (name == L"separation")
    m_Separation = ReadFontNumber(value);
  else
  {
    // The base drops the frames itself, and only for keys it knows, hence the early return.
    CElementBitmap::Set(key, value);
    return;
  }
  m_Frames.clear();
}

wxString CElementBitmapFont::Get(const wxString& key)
{
  const wxString name = key.Lower();
  if (name == L"alphabet")
    return m_Alphabet;
  if (name == L"separation")
    return wxString::Format(L"%i", m_Separation);
  return CElementBitmap::Get(key);
}

wxSize CElementBitmapFont::CalculateTextSize(const wxString& text, AppearanceItem* /*item*/)
{
  return GetSize(text);
}

int CElementBitmapFont::GetHeight()
{
  return GetCells().height;
}

wxRect CElementBitmapFont::DrawText(CSkin* /*skin*/, wxString text, wxImage& target, const wxRect& rect,
                                    AppearanceItem* item, eLinkState /*state*/, bool /*clip*/)
{
  if (!item)
    return wxRect(0, 0, 0, 0);
  const wxPoint at = AlignCoords(item->align, rect, GetSize(text));
  return Draw(target, at.x, at.y, text);
}

void CElementBitmapFont::SetAlphabet(const wxString& text)
{
  m_GlyphWidths.clear();
  const wxArrayString entries = CUtil::ParseStrings(text, L";");
  // "A=6;B;C=8" gives the alphabet "ABC" with widths 6, -1 and 8, while "A;B" stays a three-glyph
  // alphabet.
  if (entries.size() < 3)
  {
    // Too few entries to carry widths: every character is a glyph, ";" too.
    m_Alphabet = text;
  }
  else
  {
    m_Alphabet.clear();
    for (const wxString& entry : entries)
    {
      const wxArrayString parts = CUtil::ParseStrings(entry, L"=");
      if (parts.size() == 1)
      {
        m_Alphabet += wxUniChar(CUtil::GetFirstChar(parts[0]));
        m_GlyphWidths.push_back(-1);
      }
      else if (parts.size() == 2)
      {
        m_Alphabet += wxUniChar(CUtil::GetFirstChar(parts[0]));
        m_GlyphWidths.push_back(static_cast<int>(ReadFontNumber(parts[1])));
      }
      else
        CLog::WarningArgs(L"Widths for bitmap font \"%s\" are incorrectly defined.", m_ID);
    }
  }
  while (m_GlyphWidths.size() < m_Alphabet.length())
    m_GlyphWidths.push_back(-1);
}

wxSize CElementBitmapFont::GetSize(const wxString& text)
{
  const Cells cells = GetCells();
  int width = 0;
  for (wxUniChar c : text)
    width += Advance(cells, c, nullptr);
  // The length is unsigned, so empty text must not reach the subtraction.
  if (text.length() > 1)
    width += m_Separation * static_cast<int>(text.length() - 1);
  return wxSize(width, cells.height);
}

wxRect CElementBitmapFont::Draw(wxImage& target, int x, int y, const wxString& text)
{
  const Cells cells = GetCells();
  if (!cells.strip || text.empty())
    return wxRect(0, 0, 0, 0);

  // Right to left, so that a glyph narrower than its cell lets the cell of
  // the glyph to its left be blended over it.
  int pen = x + GetSize(text).x;
  // With cells 10 wide, A=6, B at cell width and separation 2, "AB" at x 0 starts the pen at 18,
  // puts B at 8 and then A at 0.
  for (size_t i = text.length(); i-- > 0;)
  {
    int glyph = wxNOT_FOUND;
    const int advance = Advance(cells, text[i], &glyph);
    if (glyph != wxNOT_FOUND)
      CImageTools::AlphaBlit(*cells.strip, cells.Glyph(glyph), target,
                             wxRect(pen - advance, y, cells.width, cells.height));
    pen -= advance + m_Separation;
  }
  const int n = static_cast<int>(text.length());
  return wxRect(x, y, cells.width + (n - 1) * (cells.width + m_Separation), cells.height);
}
