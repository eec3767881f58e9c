// Small stand-ins for the item and window tests: a skin that reads no files
// and an item that fills its rectangle with one colour, counts its draws and
// answers the window's timer with a chosen result.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include "common/BareSkin.h"
#include "skin/Skin.h"
#include "skin/SkinInfo.h"
#include "skin/FittedText.h"
#include "windows/Item.h"

namespace item_test
{
using ::CBareSkin;

class CFillItem : public CItem
{
 public:
  CFillItem(CSkin* skin, CWindowContainer* window, const wxColour& colour = *wxRED)
      : CItem(skin, window), m_Colour(colour)
  {
  }
  explicit CFillItem(const CFillItem* other) : CItem(other), m_Colour(other->m_Colour) {}

  std::unique_ptr<CItem> Duplicate() override { return std::make_unique<CFillItem>(this); }

  // Opaque pixels of the colour over the rectangle, clipped to the image.
  wxRect Draw(wxImage& target, bool) override
  {
    ++m_Draws;
    if (m_Log)
      m_Log->push_back(m_ID);
    // On a copy: wxRect::Intersect changes the rectangle it is called on.
    const wxRect area = wxRect(m_Rect).Intersect(wxRect(target.GetSize()));
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
    {
      for (int x = area.x; x < area.GetRight() + 1; ++x)
      {
        target.SetRGB(x, y, m_Colour.Red(), m_Colour.Green(), m_Colour.Blue());
        target.SetAlpha(x, y, 255);
      }
    }
    return m_Reported.IsEmpty() ? m_Rect : m_Reported;
  }
  eEventResult OnTimer() override { return m_TimerResult; }
  bool RedrawOnMonthChange() override { return m_FollowsMonth; }
  wxDateTime NextTimedChange() const override { return m_NextChange; }
  // One area over the whole item.
  void AddTooltips() override { AddArea(wxRect(m_Rect.GetSize()), m_ID); }

  // As the skin reader fills them: coordinates into the raw and the current
  // text, other keys through Set.
  void Place(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
  {
    static const wchar_t* const c_Keys[COORD_COUNT] = {L"x1", L"y1", L"x2", L"y2", L"w", L"h"};
    for (const auto& value : values)
    {
      bool coordinate = false;
      for (int i = 0; i < COORD_COUNT; ++i)
      {
        if (wxString(value.first) == c_Keys[i])
        {
          m_RawCoordinates[i] = m_Coordinates[i] = value.second;
          coordinate = true;
        }
      }
      if (!coordinate)
        Set(value.first, value.second);
    }
  }
  void PlaceRect(const wxRect& rect)
  {
    const int values[] = {rect.x, rect.y, rect.width, rect.height};
    const int slots[] = {COORD_X1, COORD_Y1, COORD_W, COORD_H};
    for (int i = 0; i < 4; ++i)
      m_RawCoordinates[slots[i]] = m_Coordinates[slots[i]] = wxString::Format(L"%i", values[i]);
  }
  // A tooltip area with one entry whose text names it.
  TooltipClient* AddArea(const wxRect& rect, const wxString& text)
  {
    auto client = std::make_unique<TooltipClient>();
    client->rect = rect;
    client->texts.push_back(std::make_unique<TooltipText>());
    client->texts[0]->text = text;
    m_Tooltips.push_back(std::move(client));
    return m_Tooltips.back().get();
  }

  wxColour m_Colour;
  int m_Draws = 0;
  std::vector<wxString>* m_Log = nullptr;  // not owned; item ids in drawing order
  eEventResult m_TimerResult = EVENT_NOT_HANDLED;
  wxRect m_Reported;  // what Draw claims to have drawn; empty: the rectangle
  bool m_FollowsMonth = false;
  wxDateTime m_NextChange;  // what NextTimedChange answers
};
}  // namespace item_test
