#include "lists/ItemListTodo.h"

#include "config/Config.h"
#include "windows/ItemImage.h"
#include "windows/WindowContainer.h"

CItemListTodo::CItemListTodo(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListTodo::CItemListTodo(const CItemListTodo* other) : CItemList(other) {}

CItemListTodo::~CItemListTodo() = default;

std::unique_ptr<CItem> CItemListTodo::Duplicate()
{
  return std::make_unique<CItemListTodo>(this);
}

void CItemListTodo::Create(bool reload)
{
  // TODO: filled in with the task list
  CItemList::Create(reload);
}

wxMenu* CItemListTodo::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the task list
  return nullptr;
}

eEventResult CItemListTodo::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the task list
  return EVENT_NOT_HANDLED;
}

eEventResult CItemListTodo::OnKeyUp(wxKeyEvent& /*event*/)
{
  // TODO: filled in with the task list
  return EVENT_NOT_HANDLED;
}

eEventResult CItemListTodo::OnTimer()
{
  // TODO: filled in with the task list
  return EVENT_NOT_HANDLED;
}

void CItemListTodo::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the task list
  CItemList::Set(key, value);
}

wxString CItemListTodo::Get(const wxString& key)
{
  // TODO: filled in with the task list
  return CItemList::Get(key);
}

void CItemListTodo::SetProgressImage(std::unique_ptr<CItemImage> image)
{
  m_ProgressImage = std::move(image);
}

void CItemListTodo::ShowTodayOnly()
{
  CConfig* config = CConfig::Current();
  if (!config || !m_Window)
    return;
  const wxString skin = m_Window->GetSkinName(), window = m_Window->m_Name;
  // What the user chose for the window stands.
  for (CConfigSetting<bool>* setting :
       {&config->m_TodoListHideComing, &config->m_TodoListHideCanceled, &config->m_TodoListHideCompleted})
    if (!setting->HasValue(skin, window))
      setting->Set(skin, window, true);
}

wxString CItemListTodo::GetPriorityText(int /*priority*/)
{
  // TODO: filled in with the task list
  return wxString();
}

wxString CItemListTodo::GetStatusText(int /*status*/)
{
  // TODO: filled in with the task list
  return wxString();
}
