// Stand-ins for the task list tests: a store whose calendars answer their
// kinds' support flags, task calendars of a chosen kind read from a file, a
// window host that records the task editors and keeps collapsed trees, and
// a task list in a window whose rows read back as short texts.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "handlers/PluginManager.h"
#include "lists/ItemListTodo.h"
#include "model/TaskManager.h"

namespace todo_test
{
// One VTODO; `extra` holds any further lines.
inline std::string Task(const std::string& uid, const std::string& summary, const std::string& extra = "")
{
  return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\n" + extra +
         "END:VTODO\r\n";
}

// A store with the built-in kinds registered, so that calendars answer
// whether they keep sub-tasks and percentages.
class CTaskStore : public list_test::CStoreServices
{
 public:
  CTaskStore()
  {
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
  }
  ~CTaskStore() override
  {
    m_Store.Clear(wxString(), false);
    m_Store.SetPluginManager(nullptr);
  }
  CPluginManager m_Plugins;
};

// A calendar file of the kind with the given tasks, read into the store,
// which owns its handler.
class CTaskCalendar
{
 public:
  CTaskCalendar(CCalendarManager& store, const wxString& id, const std::string& tasks,
                const wxString& kind = L"iCalendar Format")
  {
    char name[] = "/tmp/plumetra-tasks-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    EXPECT_GE(fd, 0);
    close(fd);
    m_File = name;
    std::ofstream(m_File, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n" << tasks << "END:VCALENDAR\r\n";
    // The store holds the calendar, so that a task can be moved into it by
    // its name.
    auto handler = std::make_unique<CiCalendarHandler>(nullptr, id, kind);
    m_Handler = handler.get();
    store.AdoptHandler(std::move(handler));
    m_Handler->m_FileName = wxString::FromUTF8(m_File.c_str());
    m_Handler->Read();
    bool allWritten = true;
    store.FlushComponents(allWritten);
  }
  ~CTaskCalendar() { std::remove(m_File.c_str()); }

  std::string Text() const
  {
    std::ifstream in(m_File, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string m_File;
  CiCalendarHandler* m_Handler;  // the store's
};

// Records the task editors asked for; keeps collapsed trees in memory.
class CTodoHost : public list_test::CEditorHost
{
 public:
  struct Opened
  {
    CalendarComponent* component;
    eTodoListSorting sorting;
    bool hasValue;
    wxVariant value;
    wxString windowKey;
  };
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting sorting, const wxVariant* value,
                      const wxString& windowKey, const wxString&) override
  {
    m_Tasks.push_back(Opened{component, sorting, value != nullptr, value ? *value : wxVariant(), windowKey});
    return true;
  }
  CTaskManager* ViewTasks() override { return &m_States; }

  std::vector<Opened> m_Tasks;
  CTaskManager m_States;
};

// Letters of the task kinds by base slot, then the variant: "" plain, "n"
// no sub-tasks, "c" collapsed, "e" expanded.
inline std::string SlotName(unsigned long slot)
{
  if (slot == 0)
    return "E";
  if (slot == 1)
    return "H";
  static const char* const kinds[] = {"I", "D", "O", "C", "X", "L", "M", "P"};
  static const char* const variants[] = {"", "n", "c", "e"};
  if (slot >= CItemListTodo::ROW_KIND_COUNT)
    return "?";
  return std::string(kinds[(slot - 2) / 4]) + variants[(slot - 2) % 4];
}

// A skin with the block font, a window "Todo List" and the task list in it
// with a template and a text look for every slot asked for.
class CTodoListWindow
{
 public:
  explicit CTodoListWindow(std::vector<unsigned long> slots = {0, 1, 2}, bool separator = false)
  {
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
    m_Window = std::make_unique<skin_items_test::CCompositeWindow>(L"Todo List", &m_Skin);
    m_Window->m_SkinSize = wxSize(600, 800);
    auto list = std::make_unique<CItemListTodo>(&m_Skin, m_Window.get());
    m_List = list.get();
    for (const wchar_t* key : {L"x1", L"y1"})
      list->Set(key, L"0");
    list->Set(L"x2", L"600");
    list->m_ID = L"tasks";
    for (unsigned long slot : slots)
      AddSlot(slot);
    if (separator)
    {
      auto image = std::make_unique<CItemImage>(&m_Skin, m_Window.get());
      image->m_Element = L"rule";
      wxArrayInt padding;
      padding.Add(0, 4);
      list->SetSeparator(std::move(image), padding);
    }
    list->m_EmptyText = L"No tasks";
    m_Window->AddItem(std::move(list));
  }

  void AddSlot(unsigned long slot)
  {
    auto row = std::make_unique<CItemGroupItem>(&m_Skin, m_Window.get(), slot);
    row->m_ID = L"row";
    m_List->SetGroupItem(slot, std::move(row));
    auto* look = new AppearanceItem();
    look->element = L"font";
    look->align = ALIGN_TOP_LEFT;
    m_List->m_Appearances.AddAppearanceItem(slot, look);
  }

  // Lays the window out, which builds the list.
  void Build()
  {
    m_Window->Create();
    m_Window->Initialize(false);
  }

  // The rows as "<slot>:<text>", sub-tasks with one "." per level before
  // the text, separators as "S".
  std::vector<std::string> Rows() const
  {
    std::vector<std::string> rows;
    for (size_t i = 0; i < m_List->m_Groups.size(); ++i)
    {
      const CItemGroupItem* row = m_List->Row(i);
      if (row->m_Separator)
        rows.push_back("S");
      else
        rows.push_back(SlotName(row->m_Kind) + ":" + std::string(row->m_Depth, '.') + row->m_Text.utf8_string());
    }
    return rows;
  }

  // The row whose text starts with the text.
  CItemGroupItem* Row(const wxString& start) const
  {
    for (size_t i = 0; i < m_List->m_Groups.size(); ++i)
      if (m_List->Row(i)->m_Text.StartsWith(start))
        return m_List->Row(i);
    return nullptr;
  }

  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<skin_items_test::CCompositeWindow> m_Window;
  CItemListTodo* m_List = nullptr;
};
}  // namespace todo_test
