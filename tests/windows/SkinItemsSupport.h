// Stand-ins for the tests of the image, button, text, time, month and year
// items: a window host that records the actions it runs and keeps a
// displayed month, a text element with fixed-width glyphs that records what
// it draws, bitmap elements built from ready images, and a window that keeps
// its composed image.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include "config/Config.h"
#include "common/BareSkin.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "util/ImageTools.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowContainer.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"
#include "common/TestViews.h"

namespace skin_items_test
{
// The current host while it exists.
class CRecordingHost : public testing_seams::CQuietWindowHost
{
 public:
  struct Run
  {
    wxString name;
    wxArrayString arguments;  // the run-time arguments
  };

  wxDateTime GetDisplayMonth() override { return m_Month; }
  void SetDisplayMonth(const wxDateTime& date) override
  {
    m_Month = date;
    CUtil::ResetTime(m_Month);
    m_Month.SetDay(1);
  }
  void ExecuteAction(Action* action) override
  {
    if (action)
      m_Runs.push_back(Run{action->name, action->runtimeArguments});
  }

  // Names of the actions run so far, in order.
  std::vector<wxString> Names() const
  {
    std::vector<wxString> names;
    for (const Run& run : m_Runs) names.push_back(run.name);
    return names;
  }

  wxDateTime m_Month{1, wxDateTime::Dec, 2014};
  std::vector<Run> m_Runs;
};

// Queued calls run now.
inline void RunQueued()
{
  if (wxTheApp)
    wxTheApp->ProcessPendingEvents();
}

// Every character is 10 pixels wide and the line 20 high; draws an opaque
// block of the text's size where the alignment puts it and records the
// call.
class CBlockFont : public CElement, public IElementTextable
{
 public:
  struct Drawn
  {
    wxString text;
    wxRect rect;
    eAlign align;
    eLinkState state;
  };

  explicit CBlockFont(const wxString& id) : CElement(id) {}

  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(10 * static_cast<int>(text.length()), 20);
  }
  int GetHeight() override { return 20; }
  wxRect DrawText(CSkin*, wxString text, wxImage& target, const wxRect& rect, AppearanceItem* item,
                  eLinkState state, bool) override
  {
    m_Drawn.push_back(Drawn{text, rect, item ? item->align : ALIGN_TOP_LEFT, state});
    const wxSize size = CalculateTextSize(text, item);
    const wxRect at(CItem::AlignCoords(item ? item->align : ALIGN_TOP_LEFT, rect, size), size);
    const wxRect inside = at.Intersect(wxRect(target.GetSize()));
    for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
    {
      for (int x = inside.x; x < inside.GetRight() + 1; ++x)
      {
        target.SetRGB(x, y, 255, 255, 255);
        target.SetAlpha(x, y, 255);
      }
    }
    return at;
  }

  std::vector<wxString> Texts() const
  {
    std::vector<wxString> texts;
    for (const Drawn& drawn : m_Drawn) texts.push_back(drawn.text);
    return texts;
  }

  std::vector<Drawn> m_Drawn;
};

// An opaque image of one colour.
inline wxImage Solid(int width, int height, const wxColour& colour)
{
  wxImage image(width, height);
  image.InitAlpha();
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
      image.SetAlpha(x, y, 255);
    }
  }
  return image;
}

// A bitmap element whose slots are given: the picture at index 0 only, or
// an empty slot 0 and frames from 1 on, as a cut strip holds them. Counts
// the pictures asked for.
class CFramesBitmap : public CElementBitmap
{
 public:
  CFramesBitmap(const wxString& id, const std::vector<wxImage>& frames, bool whole)
      : CElementBitmap(id, *CConfig::Current())
  {
    if (whole)
    {
      SetImage(new wxImage(frames.at(0)), 0);
      return;
    }
    // A placeholder keeps slot 0 empty once SetImage has grown the list.
    for (size_t k = 0; k < frames.size(); ++k) SetImage(new wxImage(frames[k]), static_cast<int>(k) + 1);
    m_FrameCount = static_cast<int>(frames.size());
  }

  wxImage* GetImage(int frame) override
  {
    ++m_Asked;
    return CElementBitmap::GetImage(frame);
  }

  int m_Asked = 0;
};

// A skin that owns the stand-in elements.
class CItemsSkin : public CBareSkin
{
 public:
  CItemsSkin() : CBareSkin(L"Items") {}
  explicit CItemsSkin(const ViewContext& context) : CBareSkin(L"Items", context) {}

  // The program's elements are handed the skin's settings, as its readers
  // hand them; the stand-ins read none.
  template <typename Element, typename... Args>
  Element& Add(const wxString& id, Args&&... args)
  {
    Element* element = nullptr;
    if constexpr (std::is_constructible_v<Element, const wxString&, const CConfig&, Args&&...>)
      element = new Element(id, Context().settings, std::forward<Args>(args)...);
    else
      element = new Element(id, std::forward<Args>(args)...);
    AddElement(element, true);
    return *element;
  }
};

// Keeps the image the window would hand to its window base.
class CCompositeWindow : public CWindowContainer
{
 public:
  CCompositeWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views()) {}

  void ShowComposite(wxImage& composite) override
  {
    ++m_Shown;
    m_Composite = composite.Copy();
  }

  int m_Shown = 0;
  wxImage m_Composite;
};

// Mouse events at a point, in skin coordinates.
inline wxMouseEvent Mouse(wxEventType type, int x, int y, int rotation = 0)
{
  wxMouseEvent event(type);
  event.m_x = x;
  event.m_y = y;
  event.m_wheelRotation = rotation;
  event.m_wheelDelta = 120;
  return event;
}
// Hands the item one mouse event at a point; the answer as a number.
inline int Send(CItem& item, eEventResult (CItem::*handler)(wxMouseEvent&), int x, int y, int rotation = 0)
{
  wxMouseEvent event = Mouse(wxEVT_MOTION, x, y, rotation);
  return (item.*handler)(event);
}
// Moves `list` into a scrolling group from (10, 38) to 4 and 8 pixels
// short of the window's right and bottom edges, with a plain bar and thumb,
// as the default skins hold their lists; the list fills the group's width and
// is as tall as its rows. The window holds the group, which is returned.
inline CItemGroupScroll* AddInScrollGroup(CItemsSkin& skin, CWindowContainer& frame, std::unique_ptr<CItem> list)
{
  for (const wchar_t* id : {L"scroll.bar", L"scroll.thumb"})
  {
    auto* element = new CElementBitmap(id, *CConfig::Current());
    element->SetImage(new wxImage(Solid(6, id == wxString(L"scroll.bar") ? 4 : 12, *wxLIGHT_GREY)), 0);
    skin.AddElement(element, true);
  }
  auto group = std::make_unique<CItemGroupScroll>(&skin, &frame);
  CItemGroupScroll* made = group.get();
  const wchar_t* const keys[][2] = {{L"x1", L"10"}, {L"y1", L"38"}, {L"x2", L"-4"}, {L"y2", L"-8"},
                                    {L"origin2", L"BOTTOM-RIGHT"}, {L"barelement", L"scroll.bar"},
                                    {L"thumbelement", L"scroll.thumb"}};
  for (const auto& key : keys)
    made->Set(key[0], key[1]);
  for (const wchar_t* key : {L"x1", L"y1", L"x2"})
    list->Set(key, L"0");
  list->Set(L"origin2", L"TOP-RIGHT");
  made->AddItem(std::move(list));
  frame.AddItem(std::move(group));
  return made;
}
}  // namespace skin_items_test
