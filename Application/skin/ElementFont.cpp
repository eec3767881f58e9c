#include "skin/ElementFont.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/module.h>
#include <wx/thread.h>

#include "config/Config.h"
#include "platform/DesktopWindow.h"
#include "skin/AppearanceItem.h"
#include "skin/Skin.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
// The text layout context measures are taken in. Making a memory context
// cost as much again as a measure (at 100,000 items a start measures tens
// of thousands of texts), so the GUI thread keeps one until the toolkit
// shuts down; another thread measures in a context of its own.
class MeasuringContext : public wxModule
{
 public:
  static wxMemoryDC* Shared()
  {
    if (!wxIsMainThread() || s_Closed)
      return nullptr;
    if (!s_Shared)
      s_Shared = new wxMemoryDC;
    return s_Shared;
  }
  bool OnInit() override { return true; }
  void OnExit() override
  {
    delete s_Shared;
    s_Shared = nullptr;
    s_Closed = true;
  }

 private:
  static wxMemoryDC* s_Shared;
  static bool s_Closed;
  wxDECLARE_DYNAMIC_CLASS(MeasuringContext);
};
wxMemoryDC* MeasuringContext::s_Shared = nullptr;
bool MeasuringContext::s_Closed = false;
wxIMPLEMENT_DYNAMIC_CLASS(MeasuringContext, wxModule);

// Skins give sizes in points of a platform where a point is one pixel; the
// toolkit here turns points into pixels by the screen's resolution.
double PixelsToPoints(int pixels)
{
  int dpi = 0;
  if (wxDisplay::GetCount() > 0)
    dpi = wxGetDisplayPPI().y;
  if (dpi <= 0)
    dpi = 96;
  return pixels * 72.0 / dpi;
}

long ReadLong(const wxString& value)
{
  // The toolkit keeps what it could read also when the text goes on after
  // the number; skins rely on that.
  long number = 0;
  value.ToLong(&number, 10);
  return number;
}

wxColour ResolveColour(CSkin* skin, const wxString& text)
{
  return skin ? skin->GetColor(text) : CUtil::ParseColor(text);
}

wxColour Opaque(const wxColour& colour)
{
  return wxColour(colour.Red(), colour.Green(), colour.Blue(), 255);
}

// Where each copy of the effect lies relative to the text origin.
std::vector<wxPoint> EffectCopies(eEffect effect, int ox, int oy)
{
  if (effect == EFFECT_SHADOW)
    return {wxPoint(ox, oy)};
  if (effect == EFFECT_BORDER)
    return {wxPoint(ox - 1, oy), wxPoint(ox + 1, oy), wxPoint(ox, oy - 1), wxPoint(ox, oy + 1)};
  return {};
}
}  // namespace

// One line on its way into the target: the text, its measured size, the
// canvas it is drawn into and where the text sits on that canvas.
struct CElementFont::LineCanvas
{
  wxString text;
  wxFont font;
  wxSize size;    // the measured line, effect included
  wxSize canvas;  // the line image
  wxPoint origin;
  eEffect effect = EFFECT_NORMAL;
  int blur = 0;
  wxPoint offset;
  bool strikethrough = false;
  wxColour textColour;
  wxColour effectColour;
  wxImage image;  // the result, with alpha

  void Draw(wxDC& dc, const wxPoint& at) const
  {
    dc.DrawText(text, at);
    if (strikethrough)
      dc.DrawLine(at.x, at.y + size.y / 2, at.x + size.x, at.y + size.y / 2);
  }
  void DrawEffect(wxDC& dc) const
  {
    for (const wxPoint& copy : EffectCopies(effect, offset.x, offset.y))
      Draw(dc, origin + copy);
  }
};

CElementFont::CElementFont(const wxString& id, const CConfig& settings) : CElement(id), m_Settings(settings)
{
}

CElementFont::~CElementFont() = default;

void CElementFont::Set(const wxString& key, const wxString& value)
{
  const wxString name = key.Lower();
  if (name == L"face")
    m_Face = value;
  else if (name == L"size")
    m_Size = ReadLong(value);
  else if (name == L"family")
    m_Family = ReadLong(value);
  else if (name == L"style")
    m_Style = ReadLong(value);
  else if (name == L"weight")
    m_Weight = ReadLong(value);
  else if (name == L"underlined")
    m_Underlined = ReadLong(value) != 0;
  else if (name == L"encoding")
    m_Encoding = ReadLong(value);
  else if (name == L"uppercase")
    m_CaseMode = ReadLong(value);
  else if (name == L"strikethrough")
    m_Strikethrough = ReadLong(value) != 0;
  else
  {
    CElement::Set(key, value);
    return;
  }
  m_Font.reset();
}

wxString CElementFont::Get(const wxString& key)
{
  const wxString name = key.Lower();
  if (name == L"face")
    return m_Face;
  int number = 0;
  if (name == L"size")
    number = m_Size;
  else if (name == L"family")
    number = m_Family;
  else if (name == L"style")
    number = m_Style;
  else if (name == L"weight")
    number = m_Weight;
  else if (name == L"underlined")
    number = m_Underlined ? 1 : 0;
  else if (name == L"encoding")
    number = m_Encoding;
  else if (name == L"uppercase")
    number = m_CaseMode;
  else if (name == L"strikethrough")
    number = m_Strikethrough ? 1 : 0;
  else
    return CElement::Get(key);
  return wxString::Format(L"%i", number);
}

wxFont* CElementFont::GetFont()
{
  if (m_Font)
    return m_Font.get();

  wxString face = m_Face;
  // The user's face replaces every skin's, in every window.
  const wxString chosen = m_Settings.m_FontFace.Get(wxEmptyString, wxEmptyString);
  if (!chosen.empty())
    face = chosen;
  // The toolkit refuses sizes below one, and would read 0 as its default
  // size anyway: such a size (a font scale of 0, a script's nonsense) is
  // said once and then drawn at the default size on purpose.
  const bool usable = m_Size > 0;
  if (!usable)
    CLog::WarningArgs(L"CElementFont::GetFont(): The font \"%s\" has the size %i; the default size is used.", m_ID,
                      m_Size);
  const int points = usable ? m_Size : wxNORMAL_FONT->GetPointSize();
  m_Font = std::make_unique<wxFont>();
  m_Font->Create(points, static_cast<wxFontFamily>(m_Family), static_cast<wxFontStyle>(m_Style),
                 static_cast<wxFontWeight>(m_Weight), m_Underlined, face,
                 static_cast<wxFontEncoding>(m_Encoding));
  if (m_Font->IsOk() && usable)
    m_Font->SetFractionalPointSize(PixelsToPoints(m_Size));
  return m_Font.get();
}

wxString CElementFont::ConvertTextCase(const wxString& text)
{
  switch (m_CaseMode)
  {
    case CASE_UPPER:
      return text.Upper();
    case CASE_LOWER:
      return text.Lower();
    case CASE_FIRST_UPPER:
      if (text.empty())
        return text;
      return text.Left(1).Upper() + text.Mid(1).Lower();
    case CASE_WORDS_UPPER:
    {
      wxString result;
      result.reserve(text.length());
      bool wordStart = true;
      for (wxUniChar c : text)
      {
        result += wordStart ? wxString(c).Upper() : wxString(c).Lower();
        wordStart = c == L' ' || c == L'\t';
      }
      return result;
    }
    default:
      return text;
  }
}

CElementFont::Measures& CElementFont::CurrentMeasures()
{
  // Free texts of a long-running window are many; the caches start over
  // rather than grow without end. A list of thousands of wrapped rows
  // measures several pieces of each: with room for fewer than a build
  // measures, the cache started over within every build and measured
  // everything again at each (half a second of an event list at 100,000
  // items). Drawn lines are bigger and far fewer.
  const size_t c_MaxMeasures = 65536;
  const size_t c_MaxLines = 2048;
  const wxFont* font = GetFont();
  if (m_Measures.lines.size() >= c_MaxLines)
    m_Measures.lines.clear();
  if (!m_Measures.font.IsSameAs(*font) || m_Measures.caseMode != m_CaseMode ||
      m_Measures.sizes.size() >= c_MaxMeasures)
  {
    m_Measures.sizes.clear();
    m_Measures.lines.clear();
    m_Measures.height = -1;
    m_Measures.font = *font;
    m_Measures.caseMode = m_CaseMode;
  }
  return m_Measures;
}

wxSize CElementFont::CalculateTextSize(const wxString& text, AppearanceItem* item)
{
  Measures& measures = CurrentMeasures();
  auto known = measures.sizes.find(text);
  if (known == measures.sizes.end())
  {
    // Lines are drawn into memory contexts, so they are measured in one too:
    // the same font gives the same extent there as on any window.
    std::unique_ptr<wxMemoryDC> own;
    wxMemoryDC* dc = MeasuringContext::Shared();
    if (!dc)
    {
      own = std::make_unique<wxMemoryDC>();
      dc = own.get();
    }
    dc->SetFont(measures.font);
    wxCoord measuredWidth = 0;
    wxCoord measuredHeight = 0;
    dc->GetTextExtent(ConvertTextCase(text), &measuredWidth, &measuredHeight);
    known = measures.sizes.emplace(text, wxSize(measuredWidth, measuredHeight)).first;
  }
  const wxCoord width = known->second.x;
  const wxCoord height = known->second.y;
  if (item && item->effect == EFFECT_SHADOW)
    return wxSize(width + 1, height + 1);
  if (item && item->effect == EFFECT_BORDER)
    return wxSize(width + 2, height + 2);
  return wxSize(width, height);
}

int CElementFont::GetHeight()
{
  Measures& measures = CurrentMeasures();
  if (measures.height < 0)
    measures.height = std::abs(measures.font.GetPixelSize().GetHeight());
  return measures.height;
}

bool CElementFont::CanDrawAlphaText()
{
  return (CDesktopWindow::GetSupportFlags() & CDesktopWindow::SUPPORT_ALPHA_TEXT) != 0;
}

wxRect CElementFont::DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect,
                              AppearanceItem* item, eLinkState state, bool clip)
{
  if (!item || text.empty())
    return wxRect(0, 0, 0, 0);

  LineCanvas line;
  line.effect = item->effect;
  line.blur = item->effectBlur;
  line.offset = wxPoint(item->effectOffsetX, item->effectOffsetY);
  line.strikethrough = m_Strikethrough;
  line.effectColour = ResolveColour(skin, item->effectColor);
  line.textColour = ResolveColour(skin, item->color);
  if (state == LINK_NORMAL || state == LINK_HOVER)
    line.textColour = ResolveColour(skin, item->linkColor);
  else if (state == LINK_PRESSED)
  {
    const wxColour link = ResolveColour(skin, item->linkColor);
    line.textColour = wxColour(link.Red() >> 1, link.Green() >> 1, link.Blue() >> 1, 255);
  }

  // A link under the mouse is underlined for this line only.
  line.font = *GetFont();
  if ((state == LINK_HOVER || state == LINK_PRESSED) && !m_Underlined)
    line.font.SetUnderlined(true);

  line.text = ConvertTextCase(text);
  line.size = CalculateTextSize(line.text, item);

  const int blur = line.blur;
  const int ox = line.offset.x;
  const int oy = line.offset.y;
  line.origin = wxPoint(blur + (ox < 0 ? -ox : 0), blur + (oy < 0 ? -oy : 0));
  if (clip)
    line.canvas = rect.GetSize();
  else
    line.canvas = wxSize(std::abs(ox) + 2 * blur + line.size.x, std::abs(oy) + 2 * blur + line.size.y);
  if (line.effect == EFFECT_BORDER)
  {
    line.canvas += wxSize(2, 2);
    line.origin += wxPoint(1, 1);
  }
  // A negative blur or an empty clip rectangle can leave no canvas at all.
  if (line.canvas.x < 1 || line.canvas.y < 1)
    return wxRect(0, 0, 0, 0);

  const bool direct = CanDrawAlphaText() && blur == 0;
  // Everything the drawn line depends on; the font itself is the one the
  // measures hold (they start over when it changes), so only what a link
  // state adds to it is named.
  wxString key;
  key.reserve(line.text.length() + 64);
  const auto rgba = [](const wxColour& colour) { return colour.IsOk() ? colour.GetRGBA() : 0u; };
  key << line.text << L'\x1f' << rgba(line.textColour) << L',' << rgba(line.effectColour) << L','
      << static_cast<int>(line.effect) << L',' << blur << L',' << ox << L',' << oy << L','
      << (line.strikethrough ? 1 : 0) << (line.font.GetUnderlined() ? 1 : 0) << (direct ? 1 : 0) << L','
      << line.canvas.x << L'x' << line.canvas.y << L',' << line.origin.x << L',' << line.origin.y;
  // CalculateTextSize above has made the measures current for this font.
  Measures& measures = m_Measures;
  const size_t c_MaxLines = 1024;
  auto drawnBefore = measures.lines.find(key);
  if (drawnBefore != measures.lines.end())
    line.image = drawnBefore->second;
  else
  {
    if (direct)
      DrawDirect(line);
    else
      DrawMasked(line);
    if (!line.image.IsOk())
      return wxRect(0, 0, 0, 0);
    if (measures.lines.size() >= c_MaxLines)
      measures.lines.clear();
    measures.lines.emplace(key, line.image);
  }

  const wxPoint at = AlignCoords(item->align, rect, line.size) - line.origin;
  const wxRect drawn(at, line.canvas);
  CImageTools::AlphaBlit(line.image, wxRect(wxPoint(0, 0), line.canvas), target, drawn);
  return drawn;
}

void CElementFont::DrawDirect(LineCanvas& line)
{
  const wxImage transparent = CImageTools::CreateImage(line.canvas.x, line.canvas.y, 0);
  if (!transparent.IsOk())
    return;
  wxBitmap bitmap(transparent, 32);
  {
    wxMemoryDC dc(bitmap);
    dc.SetFont(line.font);
    dc.SetTextForeground(line.effectColour);
    dc.SetPen(wxPen(line.effectColour, 1, wxPENSTYLE_SOLID));
    line.DrawEffect(dc);
    // Drawn opaque: the text colour's alpha is applied to the whole line
    // below, and applying it here too would count it twice.
    const wxColour text = Opaque(line.textColour);
    dc.SetTextForeground(text);
    dc.SetPen(wxPen(text, 1, wxPENSTYLE_SOLID));
    line.Draw(dc, line.origin);
  }
  line.image = bitmap.ConvertToImage();
  if (!line.image.HasAlpha())
    line.image.InitAlpha();
  if (line.textColour.Alpha() < 255)
    CImageTools::MultiplyAlpha(line.textColour.Alpha() / 255.0, line.image);
}

void CElementFont::DrawMasked(LineCanvas& line)
{
  const bool hasEffect = line.effect == EFFECT_SHADOW || line.effect == EFFECT_BORDER;
  const wxColour text = Opaque(line.textColour);

  wxBitmap colour(line.canvas.x, line.canvas.y);
  {
    wxMemoryDC dc(colour);
    dc.SetFont(line.font);
    dc.SetBackground(wxBrush(Opaque(hasEffect ? line.effectColour : line.textColour)));
    dc.Clear();
    if (hasEffect)
    {
      dc.SetTextForeground(text);
      dc.SetPen(wxPen(text, 1, wxPENSTYLE_SOLID));
      line.Draw(dc, line.origin);
    }
  }

  wxBitmap mask(line.canvas.x, line.canvas.y);
  wxImage effectMask;
  {
    wxMemoryDC dc(mask);
    dc.SetFont(line.font);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const int e = line.effectColour.Alpha();
    dc.SetTextForeground(wxColour(e, e, e));
    dc.SetPen(wxPen(wxColour(e, e, e), 1, wxPENSTYLE_SOLID));
    line.DrawEffect(dc);
    if (hasEffect && line.blur > 0)
    {
      // The effect alone is blurred, so it is taken out before the text
      // joins the mask.
      dc.SelectObject(wxNullBitmap);
      effectMask = mask.ConvertToImage();
      CImageTools::Blur(line.blur, effectMask);
      dc.SelectObject(mask);
      dc.Clear();
    }
    const int t = line.textColour.Alpha();
    dc.SetTextForeground(wxColour(t, t, t));
    dc.SetPen(wxPen(wxColour(t, t, t), 1, wxPENSTYLE_SOLID));
    line.Draw(dc, line.origin);
  }

  line.image = colour.ConvertToImage();
  const wxImage maskImage = mask.ConvertToImage();
  if (!line.image.IsOk() || !maskImage.IsOk())
  {
    line.image = wxImage();
    return;
  }
  line.image.SetAlpha();
  unsigned char* alpha = line.image.GetAlpha();
  const unsigned char* textMask = maskImage.GetData();
  const unsigned char* blurred = effectMask.IsOk() ? effectMask.GetData() : nullptr;
  const size_t pixels = static_cast<size_t>(line.canvas.x) * line.canvas.y;
  for (size_t i = 0; i < pixels; ++i)
  {
    unsigned char value = textMask[i * 3];
    if (blurred)
      value = std::max(value, blurred[i * 3]);
    alpha[i] = value;
  }
}
