// Small builders for appearance lists in tests: an item from a few fields,
// a list that owns its items, and a list's elements as one text.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "skin/AppearanceContainer.h"

struct ItemFields
{
  const char* element;
  int layer = 0;
  int priority = 0;
  int showAlways = 0;
  int target = -1;
  int visible = 1;
  const char* window = "";
};

inline AppearanceItem* MakeItem(const ItemFields& fields)
{
  auto* item = new AppearanceItem;
  item->element = wxString::FromUTF8(fields.element);
  item->layer = fields.layer;
  item->priority = fields.priority;
  item->showAlways = fields.showAlways;
  item->target = fields.target;
  item->visible = fields.visible;
  item->window = wxString::FromUTF8(fields.window);
  return item;
}

// Owns the items of a list for one test; `items` borrows them in the order
// they were added.
struct OwnedList
{
  OwnedList() = default;
  explicit OwnedList(COwnedAppearanceItems list) : owned(std::move(list))
  {
    for (const std::unique_ptr<AppearanceItem>& item : owned) items.Add(item.get());
  }
  OwnedList(std::initializer_list<ItemFields> rows)
  {
    for (const ItemFields& fields : rows) Add(fields);
  }

  void Add(const ItemFields& fields)
  {
    owned.emplace_back(MakeItem(fields));
    items.Add(owned.back().get());
  }

  COwnedAppearanceItems owned;
  CAppearanceItemArray items;
};

// The items' elements joined by " ", so that a failure shows the whole list.
inline std::string Elements(const CAppearanceItemArray& items)
{
  std::string text;
  for (const AppearanceItem* item : items) text += (text.empty() ? "" : " ") + item->element.utf8_string();
  return text;
}

inline std::string Elements(const COwnedAppearanceItems& items)
{
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " ") + item->element.utf8_string();
  return text;
}
