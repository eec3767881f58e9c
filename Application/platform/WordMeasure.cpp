#include "platform/WordMeasure.h"

#include <memory>
#include <string>
#include <unordered_set>

#include <pango/pangocairo.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/hashmap.h>

namespace
{
struct LayoutDeleter
{
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct IterDeleter
{
  void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};

// wxHtml's entities that our pages use, and the numbered ones; any other
// stays as written.
bool ReadEntity(const wxString& html, size_t& at, wxString& word)
{
  const size_t end = html.find(L';', at);
  if (end == wxString::npos || end - at > 10)
    return false;
  const wxString name = html.substr(at + 1, end - at - 1);
  unsigned long code = 0;
  if (name == L"amp")
    code = L'&';
  else if (name == L"lt")
    code = L'<';
  else if (name == L"gt")
    code = L'>';
  else if (name == L"quot")
    code = L'"';
  else if (name == L"apos")
    code = L'\'';
  else if (name == L"nbsp")
    code = 0xA0;
  else if (name.length() > 2 && (name[1] == L'x' || name[1] == L'X') && name[0] == L'#')
  {
    if (!name.substr(2).ToULong(&code, 16))
      return false;
  }
  else if (name.length() > 1 && name[0] == L'#')
  {
    if (!name.substr(1).ToULong(&code, 10))
      return false;
  }
  else
    return false;
  if (code == 0 || code > 0x10FFFF)
    return false;
  word += wxUniChar(static_cast<wxUint32>(code));
  at = end + 1;
  return true;
}

bool IsHtmlSpace(wxUniChar ch)
{
  return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r';
}
}  // namespace

bool CanMeasureTogether(const wxString& word)
{
  if (word.empty())
    return false;
  for (const wxUniChar ch : word)
  {
    const wxUint32 code = ch.GetValue();
    if (code < 0x20 || code == 0x7F || code == 0x85 || code == 0x2028 || code == 0x2029)
      return false;
  }
  const wxScopedCharBuffer text = word.utf8_str();
  // The rule a layout applies to each of its paragraphs; Pango deprecated it
  // for outside callers in favour of FriBidi, which we do not link.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const PangoDirection direction =
      text.length() ? pango_find_base_dir(text.data(), static_cast<int>(text.length())) : PANGO_DIRECTION_RTL;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return direction != PANGO_DIRECTION_RTL;
}

bool MeasureWords(wxGraphicsContext& context, const wxFont& font, const std::vector<wxString>& words,
                  std::vector<WordExtent>& extents)
{
  if (!font.IsOk() || context.GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
    return false;
  auto* cr = static_cast<cairo_t*>(context.GetNativeContext());
  const wxNativeFontInfo* info = font.GetNativeFontInfo();
  if (!cr || !info || !info->description)
    return false;
  std::string text;
  for (const wxString& word : words)
  {
    if (!CanMeasureTogether(word))
      return false;
    if (!text.empty())
      text += '\n';
    const wxScopedCharBuffer bytes = word.utf8_str();
    text.append(bytes.data(), bytes.length());
  }
  std::vector<WordExtent> measured(words.size());
  if (words.empty())
  {
    extents.swap(measured);
    return true;
  }
  // What the toolkit does for each text, once for all of them: a layout made
  // from the cairo context, its pixel size, and the descent below the
  // baseline.
  LayoutPtr layout(pango_cairo_create_layout(cr));
  pango_layout_set_font_description(layout.get(), info->description);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  if (pango_layout_get_line_count(layout.get()) != static_cast<int>(words.size()))
    return false;
  std::unique_ptr<PangoLayoutIter, IterDeleter> iter(pango_layout_get_iter(layout.get()));
  size_t line = 0;
  do
  {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    const int baseline = pango_layout_iter_get_baseline(iter.get()) - logical.y;
    // The pixels of a layout holding this line alone, where it would stand
    // at the origin.
    PangoRectangle pixels = {0, 0, logical.width, logical.height};
    pango_extents_to_pixels(&pixels, nullptr);
    measured[line].width = pixels.width;
    measured[line].height = pixels.height;
    measured[line].descent = pixels.height - PANGO_PIXELS(baseline);
    ++line;
  } while (line < words.size() && pango_layout_iter_next_line(iter.get()));
  extents.swap(measured);
  return true;
}

std::vector<wxString> HtmlWords(const wxString& html)
{
  std::vector<wxString> words;
  std::unordered_set<wxString, wxStringHash, wxStringEqual> seen;
  const auto add = [&](wxString& word) {
    word.Replace(wxString(wxUniChar(0xA0)), L" ");
    if (seen.insert(word).second)
      words.push_back(word);
    word.clear();
  };
  wxString word;
  const size_t length = html.length();
  for (size_t at = 0; at < length;)
  {
    const wxUniChar ch = html[at];
    if (ch == L'<')
    {
      // A tag ends the text's last word without a space.
      if (!word.empty())
        add(word);
      const size_t end = html.find(L'>', at);
      at = end == wxString::npos ? length : end + 1;
      continue;
    }
    if (IsHtmlSpace(ch))
    {
      while (at < length && IsHtmlSpace(html[at]))
        ++at;
      // A run of white space at the start of a text is a word of its own
      // unless the text before ended in one, which the parser keeps track
      // of: a lone space is listed either way.
      word += L' ';
      add(word);
      continue;
    }
    if (ch == L'&' && ReadEntity(html, at, word))
      continue;
    word += ch;
    ++at;
  }
  if (!word.empty())
    add(word);
  return words;
}
