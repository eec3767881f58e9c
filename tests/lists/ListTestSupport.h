// Stand-ins for the list tests: a calendar store the lists read, filled
// from iCalendar text through a local calendar's handler; a window host that
// records the editors opened and keeps the menu context; and an event list
// in a window whose rows are drawn with fixed-width block glyphs, so that
// rows can be read back as short texts.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/StoreHost.h"
#include "common/TestSeams.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "lists/ItemListEvent.h"
#include "lists/ListItemMaker.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "skin/AppearanceItem.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinXML.h"
#include "util/Clock.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/MenuContext.h"
#include "windows/SkinItemsSupport.h"
#include "windows/WindowContainer.h"

namespace list_test
{
// Installs a store of its own for its lifetime.
class CStoreServices : public CStoreHost
{
 public:
  CStoreServices() : m_Previous(Install(this)) {}
  ~CStoreServices() override
  {
    m_Store.Clear(wxString(), false);
    Install(m_Previous);
  }
  CStoreServices(const CStoreServices&) = delete;
  CStoreServices& operator=(const CStoreServices&) = delete;

 private:
  CHostServices* m_Previous;
};

// A local calendar file with the given events (VEVENT bodies), read into
// the store. The items keep pointing at the handler, so it outlives them.
class CLocalCalendar
{
 public:
  CLocalCalendar(CCalendarManager& store, const wxString& id, const std::string& events)
  {
    char name[] = "/tmp/plumetra-list-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    EXPECT_GE(fd, 0);
    close(fd);
    m_File = name;
    std::ofstream(m_File, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n" << events << "END:VCALENDAR\r\n";
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, id, L"iCalendar Format");
    m_Handler->SetStore(&store);
    m_Handler->m_FileName = wxString::FromUTF8(m_File.c_str());
    m_Handler->Read();
    bool allWritten = true;
    store.FlushComponents(allWritten);
  }
  ~CLocalCalendar() { std::remove(m_File.c_str()); }

  std::string m_File;
  std::unique_ptr<CiCalendarHandler> m_Handler;
};

// One VEVENT; `times` holds its DTSTART/DTEND lines (and any other).
inline std::string Event(const std::string& uid, const std::string& summary, const std::string& times)
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\n" + times +
         "END:VEVENT\r\n";
}

// Records the editors asked for and keeps the menu context.
class CEditorHost : public skin_items_test::CRecordingHost
{
 public:
  struct Opened
  {
    CalendarComponent* component;
    wxDateTime date;
    bool dateOnly;
    wxString windowKey;
  };

  bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                       const wxString& windowKey, const wxDateTime&) override
  {
    m_Opened.push_back(Opened{component, date ? *date : wxDateTime(), dateOnly, windowKey});
    return true;
  }
  CMenuContext* GetMenuContext() override { return &m_Context; }
  CAlarmManager* ViewAlarms() override { return &m_Alarms; }
  // Null until a test gives the host skins (a tooltip window, say).
  SkinData* GetSkinData() override { return m_Skins.get(); }

  std::unique_ptr<SkinData> m_Skins;
  std::vector<Opened> m_Opened;
  CMenuContext m_Context;
  CAlarmManager m_Alarms;
};

// Letters of the event list's row kinds, "S" for separator rows.
inline const char* KindLetters(unsigned long kind)
{
  static const char* const letters[] = {"E", "H", "I", "PH", "PI", "TH", "TI"};
  return kind < 7 ? letters[kind] : "?";
}

// For the tests of a skin's list windows: the seams reset, the clock pinned
// and the list maker the skin readers use installed, as long as it lives.
class CSkinListScope
{
 public:
  explicit CSkinListScope(const wxDateTime& now)
  {
    testing_seams::Reset();
    CClock::Set(now);
    m_Previous = CSkinListItems::Install(&m_Maker);
  }
  ~CSkinListScope()
  {
    CSkinListItems::Install(m_Previous);
    CClock::Set(testing_seams::DefaultNow());
  }
  CSkinListScope(const CSkinListScope&) = delete;
  CSkinListScope& operator=(const CSkinListScope&) = delete;

 private:
  CListItemMaker m_Maker;
  CSkinListItems* m_Previous = nullptr;
};

// The first list of the type among the items or in a group among them:
// skins put lists straight into a window or into a (scrolling) group.
template <typename List>
List* FindList(const std::vector<std::unique_ptr<CItem>>& items)
{
  for (const auto& item : items)
  {
    if (auto* list = dynamic_cast<List*>(item.get()))
      return list;
    if (auto* group = dynamic_cast<CItemGroup*>(item.get()))
      if (List* list = FindList<List>(group->m_Children))
        return list;
  }
  return nullptr;
}

// The skin's window, `grow` taller than it declares, its items moved into
// a window that keeps its composed image, laid out and drawn; null when
// the skin has no such window.
inline std::unique_ptr<skin_items_test::CCompositeWindow> ShowSkinWindow(CSkinXML& skin, const wxString& name,
                                                                         int grow = 0)
{
  std::unique_ptr<CWindowContainer> built = skin.CreateWindow(name);
  EXPECT_TRUE(built) << name;
  if (!built)
    return nullptr;
  auto window = std::make_unique<skin_items_test::CCompositeWindow>(name, &skin);
  window->m_SkinSize = wxSize(built->m_SkinSize.x, built->m_SkinSize.y + grow);
  for (auto& item : built->m_Items)
  {
    item->SetWindow(window.get());
    window->AddItem(std::move(item));
  }
  built->m_Items.clear();
  window->Create();
  EXPECT_TRUE(window->Initialize(false));
  window->RedrawContents(true);
  return window;
}

// A skin with the block font, a window "Event List" of the skin, and the
// event list in it with a template and a text look for every row kind that
// is asked for, and a separator.
class CEventListWindow
{
 public:
  explicit CEventListWindow(std::vector<unsigned long> kinds = {0, 1, 2}, bool separator = true)
  {
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
    m_Window = std::make_unique<skin_items_test::CCompositeWindow>(L"Event List", &m_Skin);
    m_Window->m_SkinSize = wxSize(400, 600);
    auto list = std::make_unique<CItemListEvent>(&m_Skin, m_Window.get());
    m_List = list.get();
    for (const wchar_t* key : {L"x1", L"y1"})
      list->Set(key, L"0");
    list->Set(L"x2", L"400");
    list->m_ID = L"events";
    for (unsigned long kind : kinds)
    {
      auto row = std::make_unique<CItemGroupItem>(&m_Skin, m_Window.get(), kind);
      row->m_ID = L"row";
      list->SetGroupItem(kind, std::move(row));
      auto* look = new AppearanceItem();
      look->element = L"font";
      look->align = ALIGN_TOP_LEFT;
      list->m_Appearances.AddAppearanceItem(kind, look);
    }
    if (separator)
    {
      auto image = std::make_unique<CItemImage>(&m_Skin, m_Window.get());
      image->m_Element = L"rule";
      wxArrayInt padding;
      padding.Add(0, 4);
      list->SetSeparator(std::move(image), padding);
    }
    list->m_EmptyText = L"No events";
    m_Window->AddItem(std::move(list));
  }

  // Lays the window out, which builds the list.
  void Build()
  {
    m_Window->Create();
    m_Window->Initialize(false);
  }

  // The rows as "<kind>:<text>", separators as "S".
  std::vector<std::string> Rows() const
  {
    std::vector<std::string> rows;
    for (const auto& row : m_List->m_Groups)
    {
      if (row->m_Separator)
        rows.push_back("S");
      else
        rows.push_back(std::string(KindLetters(row->m_Kind)) + ":" + row->m_Text.utf8_string());
    }
    return rows;
  }

  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<skin_items_test::CCompositeWindow> m_Window;
  CItemListEvent* m_List = nullptr;
};
}  // namespace list_test
