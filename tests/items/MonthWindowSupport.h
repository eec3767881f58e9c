// The month calendar several window tests build: one calendar item filling
// a 140 x 120 window, six weeks of seven 20-pixel cells; the days outside
// the month are laid out with an empty look.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "items/ItemCalendar.h"
#include "windows/WindowContainer.h"

namespace month_window_test
{
inline std::unique_ptr<CItemCalendar> FillingMonth(CSkin* skin, CWindowContainer* window)
{
  window->m_SkinSize = wxSize(140, 120);
  auto item = std::make_unique<CItemCalendar>(skin, window);
  for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"), std::make_pair(L"w", L"140"),
                          std::make_pair(L"h", L"120")})
    item->Set(key.first, key.second);
  auto* look = new AppearanceItem();
  look->element = L"none";
  item->m_Appearances.AddAppearanceItem(CALENDAR_EXDAYS, look);
  return item;
}

// The keys (year * 10000 + month * 100 + day, the month counted from 0) of
// the days that hold an item, in order.
inline std::vector<int> MarkedDays(const CItemCalendar& calendar)
{
  std::vector<int> days;
  for (const auto& day : calendar.m_DayComponents)
    if (day.second && day.second->GetCount() > 0)
      days.push_back(day.first);
  std::sort(days.begin(), days.end());
  return days;
}
}  // namespace month_window_test
