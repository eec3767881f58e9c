/*
 * Draws one event or task as a picture with icons and fitted text, and answers the mouse on it.
 * Place lays the box out, picks its looks and picture, insets the text rectangle and then runs
 * CreateText, which composes the text and hands it to Fit. Fit breaks it into a chain of pieces
 * plus the link records those pieces point at. Draw paints from that stored result, and the mouse
 * handlers change the link states in it. The text rectangle, looks and component must therefore be
 * set before the text is made, and the links must outlive the pieces.
 */
#include "items/ItemScheduleEvent.h"

#include <algorithm>
#include <memory>

#include <wx/intl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "platform/Launcher.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/IcalHandles.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// The outer pointer must not be null. A component that holds no iCalendar data counts as no task,
// so callers then treat it as an event.
bool IsTask(CalendarComponent* component)
{
  return component->m_Component && icalcomponent_isa(component->m_Component.get()) == ICAL_VTODO_COMPONENT;
}

// Icons are bitmap elements; a bitmap font draws text, not an icon.
CElementBitmap* IconElement(CSkin* skin, const AppearanceItem& item)
{
  if (!skin)
    return nullptr;
  auto* bitmap = dynamic_cast<CElementBitmap*>(skin->GetElement(item.element));
  if (!bitmap || dynamic_cast<CElementBitmapFont*>(bitmap))
    return nullptr;
  return bitmap;
}

// Gives null when the element is missing or is of a kind that draws no text, so callers need a
// single null check for both.
IElementTextable* TextElement(CSkin* skin, const AppearanceItem* item)
{
  if (!skin || !item)
    return nullptr;
  return dynamic_cast<IElementTextable*>(skin->GetElement(item->element));
}

// Skins may give fewer padding values than the index asks for; a missing one counts as 0. The item
// itself must not be null.
int Padding(const AppearanceItem* item, size_t index)
{
  return item->padding.size() > index ? item->padding[index] : 0;
}
}  // namespace

CItemScheduleEvent::CItemScheduleEvent(CSkin* skin, CWindowContainer* window) : CItemImage(skin, window) {}

CItemScheduleEvent::CItemScheduleEvent(const CItemScheduleEvent* other)
    : CItemImage(other), m_Component(other->m_Component), m_TextRect(other->m_TextRect)
{
  for (const auto& item : other->m_Appearance)
    m_Appearance.push_back(std::make_unique<AppearanceItem>(*item));
  // The copied pieces must point at this box's own link records, so the
  // links are copied first and the pieces re-pointed by position.
  for (const auto& link : other->m_Links)
    m_Links.push_back(std::make_unique<LinkItem>(*link));
  if (other->m_FittedText)
  {
    m_FittedText = std::make_unique<FittedText>(other->m_FittedText.get());
    // Both link lists were filled in the same order, so the index of the old record finds the new
    // one. A piece whose link is not in the other box's list ends up with no link rather than a
    // pointer into that box.
    for (FittedText* piece = m_FittedText.get(); piece; piece = piece->next.get())
    {
      if (!piece->link)
        continue;
      LinkItem* mine = nullptr;
      for (size_t i = 0; i < other->m_Links.size() && !mine; ++i)
        if (other->m_Links[i].get() == piece->link)
          mine = m_Links[i].get();
      piece->link = mine;
    }
  }
}

CItemScheduleEvent::~CItemScheduleEvent()
{
  // The fitted pieces point at the links: they go first.
  m_FittedText.reset();
  m_Links.clear();
  m_Appearance.clear();
}

std::unique_ptr<CItem> CItemScheduleEvent::Duplicate()
{
  return std::make_unique<CItemScheduleEvent>(this);
}

// Needs the component, window rectangle and date already set, so it belongs after Place. The box
// keeps the client it gets in m_Tooltips.
void CItemScheduleEvent::AddTooltips()
{
  if (!m_Component)
    return;
  CWindowTooltip* tooltips = TooltipWindow();
  if (!tooltips)
    return;
  CComponentArray components;
  components.Add(m_Component);
  std::unique_ptr<TooltipClient> client = tooltips->CreateTooltip(components, m_Window, m_Rect, m_Date);
  if (client)
    m_Tooltips.push_back(std::move(client));
}

// Paints the picture first, then the icons from left to right, then the text. When there is no
// text to draw, the rectangle of the picture alone is returned.
wxRect CItemScheduleEvent::Draw(wxImage& target, bool all)
{
  const wxRect background = CItemImage::Draw(target, all);
  const wxString skinName = m_Window ? m_Window->GetSkinName() : wxString();
  const wxString windowName = m_Window ? m_Window->m_Name : wxString();
  AppearanceItem* textLook = FindTextAppearance();
  if (!(m_Window ? Settings().ScheduleShowDescriptions() : true) || !textLook ||
      !m_FittedText)
    return background;

  const int indent = std::max(0, textLook->indent);
  int x = m_TextRect.x + indent;
  int used = indent;
  int tallest = 0;
  for (const auto& item : m_Appearance)
  {
    CElementBitmap* icon = IconElement(m_Skin, *item);
    wxImage* picture = icon ? icon->GetImage(0) : nullptr;
    if (!picture || !picture->IsOk())
      continue;
    // An offset in the look shifts this icon alone; the next one still starts where the unshifted
    // icon would have ended.
    wxPoint place(x, m_TextRect.y);
    if (item->offset.size() == 2)
      place += wxPoint(item->offset[0], item->offset[1]);
    DrawImage(target, *picture, ALIGN_TOP_LEFT, wxRect(place, m_TextRect.GetSize()), picture->GetSize(), true);
    tallest = std::max(tallest, picture->GetHeight());
    used += picture->GetWidth();
    x += picture->GetWidth();
  }

  IElementTextable* element = TextElement(m_Skin, textLook);
  if (!element)
  {
    CLog::MessageArgs(L"CItemScheduleEvent::Draw(): Unable to find the text element \"%s\"", textLook->element);
    return background;
  }
  wxRect textRect = m_TextRect;
  // Icons wider than the text rectangle leave no room beside them, so the text starts below the
  // tallest. Three icons of 16 by 16 in a width of 40 use 48, and the text moves down by 16.
  if (used > m_TextRect.width)
    textRect.y += tallest;
  return DrawMultilineText(m_Skin, m_FittedText.get(), target, element, textRect, textLook, true);
}

void CItemScheduleEvent::Translate(const wxPoint& offset)
{
  CItemImage::Translate(offset);
  m_TextRect.Offset(offset);
}

// Keeps at most the link under the pointer hovered or pressed, and asks for a redraw only when
// some link changed state. A pressed link stays pressed while the pointer remains on it.
eEventResult CItemScheduleEvent::OnMouseMove(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  bool dirty = false;
  if (m_TextRect.Contains(point))
  {
    LinkItem* hit = nullptr;
    if (!m_Links.empty())
    {
      // The hit test works from the box's top left corner, so the position of the box is taken off
      // the point first.
      hit = LinkHitTest(point - m_Rect.GetTopLeft(), m_FittedText.get());
      if (hit)
      {
        if (m_Window)
          m_Window->SetCursor(wxCURSOR_HAND);
        if (hit->state != LINK_HOVER && hit->state != LINK_PRESSED)
        {
          hit->state = LINK_HOVER;
          dirty = true;
        }
      }
    }
    for (const auto& link : m_Links)
    {
      // This also releases a pressed link once the pointer leaves it, so letting the button go
      // elsewhere opens nothing.
      if (link.get() != hit && link->state != LINK_NORMAL)
      {
        link->state = LINK_NORMAL;
        dirty = true;
      }
    }
    if (!hit && m_Window)
      m_Window->SetCursor(wxCURSOR_ARROW);
  }
  else
  {
    // Leaving the text: whatever was hovered or pressed goes back to normal.
    bool any = false;
    for (const auto& link : m_Links)
    {
      if (link->state != LINK_NORMAL)
      {
        link->state = LINK_NORMAL;
        any = true;
      }
    }
    if (any)
    {
      // The cursor is reset only if a link had been active here; otherwise a move outside the text
      // would override a cursor set by something else.
      if (m_Window)
        m_Window->SetCursor(wxCURSOR_ARROW);
      dirty = true;
    }
  }
  if (!dirty)
    return EVENT_NOT_HANDLED;
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

// Marks the link under the pointer as pressed, which OnLeftUp needs to find before it opens
// anything. A press beside the links is reported as not handled.
eEventResult CItemScheduleEvent::OnLeftDown(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  if (!m_TextRect.Contains(point) || m_Links.empty())
    return EVENT_NOT_HANDLED;
  LinkItem* hit = LinkHitTest(point - m_Rect.GetTopLeft(), m_FittedText.get());
  if (!hit || hit->state == LINK_PRESSED)
    return EVENT_NOT_HANDLED;
  hit->state = LINK_PRESSED;
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemScheduleEvent::OnLeftUp(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  if (!m_TextRect.Contains(point) || m_Links.empty())
    return EVENT_NOT_HANDLED;
  LinkItem* hit = LinkHitTest(point - m_Rect.GetTopLeft(), m_FittedText.get());
  // Only a link that OnLeftDown marked, and that OnMouseMove has not reset since, is opened.
  if (!hit || hit->state != LINK_PRESSED)
    return EVENT_NOT_HANDLED;
  CLauncher::OpenLink(hit->target);
  // The pointer is still over the link, so it goes back to hovered and not to normal.
  hit->state = LINK_HOVER;
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

// Opens the editor that fits the kind of component. The result counts as handled, and
// CItemSchedule opens its editor for a new event only when a double-click comes back not handled.
eEventResult CItemScheduleEvent::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  if (!m_Component)
    return EVENT_NOT_HANDLED;
  CWindowHost& host = Context().windows;
  if (IsTask(m_Component))
    host.OpenTodoEditor(m_Component, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
  else
    host.OpenEventEditor(m_Component, nullptr, true, wxString());
  return EVENT_HANDLED_QUIET;
}

// Notes this box's component and date in the shared menu context, then builds the menu. The caller
// receives the released menu and owns it.
wxMenu* CItemScheduleEvent::GetContextMenu(const wxPoint& /*point*/, wxString& title)
{
  auto menu = std::make_unique<CContextMenu>(TooltipWindow());
  CWindowHost& host = Context().windows;
  CMenuContext* context = host.GetMenuContext();
  if (m_Component && context)
  {
    // The list is emptied first, so the menu's commands apply to this component and not to those
    // of an earlier menu. It holds the identifier, not a pointer to the component.
    context->m_MenuComponents.Clear();
    context->m_MenuComponents.Add(CUtil::GetGUID(m_Component->m_Component.get()));
    context->m_MenuDate = m_Date;
  }
  const bool task = m_Component && IsTask(m_Component);
  struct Entry
  {
    int id;
    wxString label;
    const wchar_t* icon;
  };
  const Entry entries[] = {
      task ? Entry{105, _("New task"), L"add.png"} : Entry{102, _("New event"), L"add.png"},
      task ? Entry{106, _("Edit task"), L"pencil.png"} : Entry{118, _("Edit event"), L"pencil.png"},
      task ? Entry{107, _("Delete task"), L"delete.png"} : Entry{119, _("Delete event"), L"delete.png"},
  };
  for (const Entry& entry : entries)
  {
    wxMenuItem* item =
        CContextMenu::AppendMenuItem(menu.get(), entry.id, entry.label, entry.icon, wxString(), false, nullptr);
    // Without a component there is nothing to edit or delete.
    if (!m_Component && item && (entry.id == 118 || entry.id == 119))
      item->Enable(false);
  }
  title = _("Schedule");
  return menu.release();
}

// The order matters: SetTextRect reads the rectangle that the layout steps set, and CreateText
// reads the component, looks and text rectangle. Moving the text earlier would fit it to old
// values.
void CItemScheduleEvent::Place(const wxRect& box, CAppearanceItemArray& ownerLooks, const wxArrayInt& textMargins,
                               CalendarComponent* component, const wxDateTime& date, bool created)
{
  if (!created)
    Create(false);
  CalculateWidth();
  CalculateHeight();
  CalculateX(box.width, nullptr);
  CalculateY(box.height, nullptr);
  Initialize(box.GetSize());
  Translate(box.GetPosition());

  const wxString windowName = m_Window ? m_Window->m_Name : wxString();
  if (m_Skin && component)
  {
    // The borrowed list points into the category items, so these must stay alive until
    // CombineAppearances has built the set that the box then owns.
    COwnedAppearanceItems category = m_Skin->m_Categories.CreateCategoryAppearance(component, 32, windowName);
    CAppearanceItemArray borrowed;
    for (const auto& item : category)
      borrowed.Add(item.get());
    SetAppearance(CAppearanceContainer::CombineAppearances(&ownerLooks, &borrowed, -1));

    COwnedAppearanceItems images = m_Skin->m_Categories.CreateCategoryAppearance(component, 64, windowName);
    // The highest priority supplies the picture: with priorities 1, 5 and 5 the second is taken.
    // When none is found, or its element is empty, the box keeps the picture it has.
    const AppearanceItem* chosen = nullptr;
    for (const auto& item : images)
    {
      // Among equals the first one wins.
      if (!chosen || item->priority > chosen->priority)
        chosen = item.get();
    }
    if (chosen && !chosen->element.empty())
      m_Element = chosen->element;
  }
  else
    SetAppearance(CAppearanceContainer::CombineAppearances(&ownerLooks, nullptr, -1));

  // The margins run left, top, right, bottom. A box of 100 by 40 at (10, 20) with margins 2, 3, 4,
  // 5 gets its text at (12, 23), 94 wide and 32 high.
  auto margin = [&textMargins](size_t index) { return index < textMargins.GetCount() ? textMargins[index] : 0; };
  SetTextRect(wxRect(box.x + margin(0), box.y + margin(1), box.width - margin(0) - margin(2),
                     box.height - margin(1) - margin(3)));
  m_Component = component;
  m_Date = date;
  CreateText(date);
}

std::unique_ptr<CItemScheduleEvent> CItemScheduleEvent::CopyCreated()
{
  auto copy = std::make_unique<CItemScheduleEvent>(this);
  copy->m_ImageWidth = m_ImageWidth;
  copy->m_ImageHeight = m_ImageHeight;
  return copy;
}

// Takes over the items and drops the former ones. Text already fitted is not measured again until
// Fit runs.
void CItemScheduleEvent::SetAppearance(COwnedAppearanceItems items)
{
  m_Appearance = std::move(items);
}

void CItemScheduleEvent::SetTextRect(const wxRect& rect)
{
  m_TextRect = rect;
  // A box that starts left of or above the window keeps its text in the
  // part that shows.
  if (m_Rect.x < 0)
  {
    m_TextRect.x += -m_Rect.x;
    m_TextRect.width -= -m_Rect.x;
  }
  if (m_Rect.y < 0)
  {
    m_TextRect.y += -m_Rect.y;
    m_TextRect.height -= -m_Rect.y;
  }
}

// Builds the text in a fixed order: times, title, years, place, calendars, for example "10:00 -
// 11:00 Lunch (Cafe) [work]". Nothing is composed or fitted without a component or with
// descriptions switched off.
void CItemScheduleEvent::CreateText(wxDateTime date)
{
  if (!m_Component)
    return;
  const wxString skinName = m_Window ? m_Window->GetSkinName() : wxString();
  const wxString windowName = m_Window ? m_Window->m_Name : wxString();
  if (!(m_Window ? Settings().ScheduleShowDescriptions() : true))
    return;

  m_Text.clear();
  if (m_Window && Settings().ScheduleShowStartTime())
  {
    wxDateTime start, end;
    bool allDay = false;
    if (CTimeConverter::GetStartAndEndTimes(m_Component, start, end, allDay, false) && start.IsValid() && !allDay)
    {
      const CConfig& config = Context().settings;
      const wxString format = config.m_TimeFormat.m_Value;
      m_Text += CUtil::FormatTime(start, format);
      // An event that ends when it starts shows one time, not the same time twice.
      if (m_Window && Settings().ScheduleShowEndTime() && end.IsValid() &&
          end != start)
        m_Text += " - " + CUtil::FormatTime(end, format);
      m_Text += " ";
    }
  }
  m_Text += CUtil::GetBriefText(m_Component->m_Component.get(), false, false);
  if (!m_Text.empty() && Context().settings.m_AddYears.m_Value)
    m_Text += m_Component->GetYearsFromStart(date, &Context().settings);
  // Keywords are replaced before the location and the calendars are added, so those two appear as
  // they are stored.
  CUtil::ReplaceKeywords(m_Text, date);
  if (m_Window && Settings().ScheduleShowLocation())
  {
    icalproperty* location =
        icalcomponent_get_first_property(m_Component->m_Component.get(), ICAL_LOCATION_PROPERTY);
    const char* text = location ? icalproperty_get_location(location) : nullptr;
    if (text && *text)
      m_Text += " (" + wxString::FromUTF8(text) + ")";
  }
  if (m_Window && Settings().ScheduleShowCalendar())
  {
    wxString ids;
    for (size_t i = 0; i < m_Component->m_Handlers.size(); ++i)
    {
      if (i > 0)
        ids += ", ";
      ids += m_Component->m_Handlers[i]->m_CalendarId;
    }
    m_Text += " [" + ids + "]";
  }
  Fit();
}

void CItemScheduleEvent::Fit()
{
  int available = m_TextRect.width;
  int iconWidth = 0, iconHeight = 0;
  for (const auto& item : m_Appearance)
  {
    if (!IconElement(m_Skin, *item))
      continue;
    const wxSize size = GetElementSize(m_Skin, item.get(), m_Text);
    iconWidth += size.x;
    iconHeight = std::max(iconHeight, size.y);
  }
  AppearanceItem* textLook = FindTextAppearance();
  IElementTextable* element = TextElement(m_Skin, textLook);
  if (!element || m_Text.empty())
    return;
  available -= Padding(textLook, 0) + Padding(textLook, 2);

  // The pieces point at the links, so they are dropped before the links are.
  m_FittedText.reset();
  m_Links.clear();
  int lineHeight = element->CalculateTextSize("X", nullptr).y;
  if (lineHeight == 0)
    lineHeight = element->GetHeight();
  // A font that measures nothing must not divide by zero.
  lineHeight = std::max(1, lineHeight);
  // A height of 50 with lines of 16 holds three lines. If the icons do not fit beside the text and
  // are 16 high, (50 - 16) / 16 leaves two. A box too low for a line still gets one.
  const int lines = std::max(1, (m_TextRect.height - (iconWidth > available ? iconHeight : 0)) / lineHeight);
  const int firstOffset = iconWidth <= available ? iconWidth : 0;
  // Crowded boxes are a few letters wide: a word broken there reads as
  // letters down the box, where its start and the dots read as the title.
  FitMultilineString(m_Text, lines, element, available, firstOffset, textLook->indent, m_FittedText, m_Links,
                     TextFormatting(), true);
}

// Searching from the end lets a later look override an earlier one. Draw and Fit both ask here, so
// the font measured is the font drawn.
AppearanceItem* CItemScheduleEvent::FindTextAppearance()
{
  for (auto it = m_Appearance.rbegin(); it != m_Appearance.rend(); ++it)
    if (TextElement(m_Skin, it->get()))
      return it->get();
  return nullptr;
}

// A template of another kind still takes a place in the list as null, because CreateEvent looks up
// the prototype by the template's index.
void CreateBoxPrototypes(std::vector<std::unique_ptr<CItemScheduleEvent>>& prototypes,
                         const std::vector<std::unique_ptr<CItem>>* templates)
{
  prototypes.clear();
  if (!templates)
    return;
  for (const auto& item : *templates)
  {
    std::unique_ptr<CItemScheduleEvent> prototype;
    if (auto* box = dynamic_cast<CItemScheduleEvent*>(item.get()))
    {
      prototype = std::make_unique<CItemScheduleEvent>(box);
      prototype->Create(false);
    }
    prototypes.push_back(std::move(prototype));
  }
}
