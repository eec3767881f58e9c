// CItemScheduleEvent: one event or task drawn as a box, in the schedule's
// grid or all-day area and in calendar day cells. The owner duplicates the
// skin's template per occurrence, places it and hands it the component, the
// appearances and the date. Owned by its schedule group or calendar; GUI
// thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>

#include "skin/AppearanceItem.h"
#include "skin/AppearanceContainer.h"
#include "skin/FittedText.h"
#include "windows/ItemImage.h"

class CalendarComponent;

class CItemScheduleEvent : public CItemImage
{
 public:
  CItemScheduleEvent(CSkin* skin, CWindowContainer* window);
  // Text is left empty and the date invalid; the owner sets them.
  explicit CItemScheduleEvent(const CItemScheduleEvent* other);
  ~CItemScheduleEvent() override;

  std::unique_ptr<CItem> Duplicate() override;
  void AddTooltips() override;
  wxRect Draw(wxImage& target, bool all) override;
  // The text rectangle moves with the box: a scrolling group moves its
  // children by its offset to draw them.
  void Translate(const wxPoint& offset) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;

  // Replaces the items held with the given ones.
  void SetAppearance(COwnedAppearanceItems items);
  void SetTextRect(const wxRect& rect);
  // Composes and fits the text for the day.
  void CreateText(wxDateTime date);
  // The last appearance whose element draws text, or null.
  AppearanceItem* FindTextAppearance();
  // Breaks the composed text into the lines the text rectangle holds, the
  // icons sharing the first line when they fit beside the text.
  void Fit();
  // What the schedule and the calendar do to a copy of the template for
  // one occurrence: lays it out over `box`, dresses it with the owner's
  // looks and the component's category looks and image element, insets the
  // text by the margins (missing ones count as 0) and composes the text.
  // `created` says the box already is as Create(false) leaves it (a copy
  // from CopyCreated), so the skin's coordinates are not evaluated again.
  void Place(const wxRect& box, CAppearanceItemArray& ownerLooks, const wxArrayInt& textMargins,
             CalendarComponent* component, const wxDateTime& date, bool created = false);
  // A copy of this box as Create(false) left it, its image size included;
  // what a copy of the template gives after Create(false), at the cost of a
  // copy. Call on a box that was created.
  std::unique_ptr<CItemScheduleEvent> CopyCreated();

  CalendarComponent* m_Component = nullptr;  // borrowed from the model
  wxRect m_TextRect;                         // window coordinates
  COwnedAppearanceItems m_Appearance;
  wxString m_Text;
  std::unique_ptr<FittedText> m_FittedText;  // the whole chain
  CLinkArray m_Links;
  wxDateTime m_Date;                         // the occurrence shown
};

// One created copy per template, in template order, for CopyCreated; null
// for a template that is no event box. No templates give an empty list.
void CreateBoxPrototypes(std::vector<std::unique_ptr<CItemScheduleEvent>>& prototypes,
                         const std::vector<std::unique_ptr<CItem>>* templates);
