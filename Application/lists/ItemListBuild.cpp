// Row building for the subclasses' Create: rows of the last build handed
// out again by GUID and kind, the rest filed or dropped, and the looks the
// rows of one build share.
#include "lists/ItemList.h"

#include <string>
#include <utility>

namespace
{
// Built by hand: formatting costs more than the rest of finding a row.
wxString ReuseKey(const wxString& guid, unsigned long kind)
{
  wxString key;
  key.reserve(guid.length() + 4);
  key += guid;
  key += L'-';
  key += std::to_wstring(static_cast<int>(kind));
  return key;
}

// A long list makes row objects at its build for this many rows from the
// top; the others are kept as their models until they come near the view.
constexpr size_t c_RowsMadeAtBuild = 64;

}  // namespace

void CItemList::ResetGroups()
{
  ForgetEstimates();
  m_SpareRows.clear();
  // The templates or the window may have changed since the last layout.
  m_ScratchRows.clear();
  m_RowIds.clear();
  m_KindLooks.clear();
  m_BuildLooks.clear();
  // Released rows are made anew by the build: what they were is no use.
  m_RowModels.clear();
  m_Released = 0;
  if (!m_KeepSpareRows)
  {
    FileRows(m_Groups, 0);
    return;
  }
  // Rows of an earlier build not taken yet are filed first: they came before.
  FileRows(m_LastRows, m_LastRowsNext);
  m_LastRows = std::move(m_Groups);
  m_LastRowsNext = 0;
  m_Groups.clear();
}

void CItemList::ResetGroupsKeepingRows()
{
  EndKeepingRows();
  // Out of ResetGroups' reach, which drops the models and files the rows.
  CItemGroupItems rows = std::move(m_Groups);
  m_Groups.clear();
  std::swap(m_HeldModels, m_RowModels);
  ResetGroups();
  m_HeldRows = std::move(rows);
  // Headers are found by kind and order, as ResetGroups leaves them.
  CItemGroupItems unnamed;
  for (std::unique_ptr<CItemGroupItem>& row : m_HeldRows)
    if (row && row->m_GUID.empty())
      unnamed.push_back(std::move(row));
  FileRows(unnamed, 0);
}

namespace
{
// Whether the row at `index` of a build's rows and their models is there,
// of the kind and depth, and shows the text and date.
bool RowAtShows(const CItemGroupItems& rows, const CListRowModels& models, size_t index, unsigned long kind,
                int depth, const wxString& text, const wxDateTime& date)
{
  if (index >= rows.size())
    return false;
  if (const CItemGroupItem* row = rows[index].get())
    return !row->m_Separator && row->m_Kind == kind && row->m_Depth == depth && row->m_Date == date &&
           row->m_Text == text;
  if (index >= models.size() || !models[index].released)
    return false;
  const CListRowModel& model = models[index];
  return model.kind == kind && model.depth == depth && model.date == date && model.text == text;
}
}  // namespace

bool CItemList::HeldRowShows(size_t index, unsigned long kind, int depth, const wxString& text,
                             const wxDateTime& date) const
{
  return RowAtShows(m_HeldRows, m_HeldModels, index, kind, depth, text, date);
}

bool CItemList::RowShows(size_t index, unsigned long kind, int depth, const wxString& text,
                         const wxDateTime& date) const
{
  return RowAtShows(m_Groups, m_RowModels, index, kind, depth, text, date);
}

void CItemList::AddHeldRow(size_t index, const wxVariant& value)
{
  if (std::unique_ptr<CItemGroupItem>& row = m_HeldRows[index])
  {
    row->m_Value = value;
    AddGroupItem(std::move(row));
    return;
  }
  CListRowModel& held = m_HeldModels[index];
  const size_t at = m_Groups.size();
  m_Groups.push_back(nullptr);
  m_RowModels.resize(at + 1);
  CListRowModel& model = m_RowModels[at];
  // Swapped: wxString has no move.
  model.kind = held.kind;
  model.guid.swap(held.guid);
  model.text.swap(held.text);
  model.date = held.date;
  model.value = value;
  model.depth = held.depth;
  model.multiline = held.multiline;
  model.visible = held.visible;
  model.linkRoom = held.linkRoom;
  model.itemSize = held.itemSize;
  model.looks = std::move(held.looks);
  model.children = std::move(held.children);
  model.placement = held.placement;
  model.rect = held.rect;
  model.released = true;
  model.placed = false;
  model.fitWidth = held.fitWidth;
  model.estimated = held.estimated;
  held.released = false;
  ++m_Released;
  if (!IsPlainModel(model))
    m_MayHoldUnplainModels = true;
  // Where AddGroupItem keeps a row made.
  if (!m_RowsOnDemand || at < c_RowsMadeAtBuild)
    RemakeRow(at);
}

void CItemList::EndKeepingRows()
{
  FileRows(m_HeldRows, 0);
  // Spent models not freed yet go now.
  std::swap(m_SpentModels, m_HeldModels);
  m_HeldModels.clear();
  if (m_SpentModels.size() > 0)
    ScheduleFreeSpent();
}

void CItemList::FreeSpent()
{
  m_SpentModels.clear();
}

void CItemList::FileRows(CItemGroupItems& rows, size_t from)
{
  for (size_t i = from; i < rows.size(); ++i)
  {
    std::unique_ptr<CItemGroupItem>& row = rows[i];
    if (!row || (row->m_GUID.empty() && (!m_KeepSpareRows || row->m_Separator)))
      continue;
    wxString key = ReuseKey(row->m_GUID, row->m_Kind);
    if (!row->m_GUID.empty())
    {
      // The key is left as it was when the GUID's row is held already.
      auto held = m_ExistingGroups.try_emplace(std::move(key));
      if (held.second)
      {
        held.first->second = std::move(row);
        continue;
      }
    }
    if (m_KeepSpareRows)
      m_SpareGroups[key].push_back(std::move(row));
  }
  rows.clear();
}

std::unique_ptr<CItemGroupItem> CItemList::TakeLastRow(unsigned long kind, const wxString& guid)
{
  // Separators are made anew each build.
  while (m_LastRowsNext < m_LastRows.size() && m_LastRows[m_LastRowsNext] &&
         m_LastRows[m_LastRowsNext]->m_Separator)
    ++m_LastRowsNext;
  if (m_LastRowsNext < m_LastRows.size())
  {
    std::unique_ptr<CItemGroupItem>& next = m_LastRows[m_LastRowsNext];
    // A row released after the last build is made anew; the rows after it
    // still come in their order.
    if (!next)
    {
      ++m_LastRowsNext;
      return nullptr;
    }
    if (next->m_Kind == kind && next->m_GUID == guid)
    {
      ++m_LastRowsNext;
      return std::move(next);
    }
  }
  FileRows(m_LastRows, m_LastRowsNext);
  m_LastRowsNext = 0;
  return nullptr;
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupItem(unsigned long kind, const wxString& guid, bool dress)
{
  if (kind >= m_GroupItems.size() || !m_GroupItems[kind])
    return nullptr;
  const CItemGroupItem& model = *m_GroupItems[kind];
  std::unique_ptr<CItemGroupItem> row = m_LastRows.empty() ? nullptr : TakeLastRow(kind, guid);
  if (!row && (!m_ExistingGroups.empty() || !m_SpareGroups.empty()))
  {
    const wxString key = ReuseKey(guid, kind);
    auto kept = guid.empty() ? m_ExistingGroups.end() : m_ExistingGroups.find(key);
    if (kept != m_ExistingGroups.end())
    {
      row = std::move(kept->second);
      m_ExistingGroups.erase(kept);
    }
    else if (auto spare = m_SpareGroups.find(key); spare != m_SpareGroups.end() && !spare->second.empty())
    {
      row = std::move(spare->second.front());
      spare->second.pop_front();
    }
  }
  if (!row)
    row = TakeSpareRow(kind);
  if (!row)
    row = std::make_unique<CItemGroupItem>(&model);
  row->m_ID = RowId(kind);
  if (dress)
    row->SetAppearance(KindLooks(kind));
  return row;
}

const wxString& CItemList::RowId(unsigned long kind) const
{
  if (m_RowIds.size() < m_GroupItems.size())
    m_RowIds.resize(m_GroupItems.size());
  wxString& id = m_RowIds[kind];
  if (id.empty())
  {
    id = m_GroupItems[kind]->m_ID;
    id += L'.';
    id += std::to_wstring(static_cast<int>(kind) + 1);
  }
  return id;
}

CSharedAppearance CItemList::KindLooks(unsigned long kind)
{
  auto made = m_KindLooks.try_emplace(kind);
  if (made.second)
  {
    CAppearanceItemArray looks = m_Appearances.GetAppearances(kind);
    made.first->second = ShareLooks(CAppearanceContainer::CombineAppearances(&looks, nullptr, -1));
  }
  return made.first->second;
}

CSharedAppearance CItemList::ShareLooks(COwnedAppearanceItems looks)
{
  const size_t hash = LooksHash(looks);
  const auto range = m_BuildLooks.equal_range(hash);
  for (auto known = range.first; known != range.second; ++known)
    if (SameLooks(*known->second, looks))
      return known->second;
  auto shared = std::make_shared<const COwnedAppearanceItems>(std::move(looks));
  m_BuildLooks.emplace(hash, shared);
  return shared;
}

std::unique_ptr<CItemGroupItem> CItemList::CreateGroupSeparator()
{
  if (!m_Separator)
    return nullptr;
  auto row = std::make_unique<CItemGroupItem>(m_Skin, m_Window, 0);
  row->SetSeparator(std::make_unique<CItemImage>(m_Separator.get()));
  auto look = std::make_unique<AppearanceItem>();
  look->padding = m_SeparatorPadding;
  COwnedAppearanceItems looks;
  looks.push_back(std::move(look));
  row->SetAppearance(ShareLooks(std::move(looks)));
  return row;
}

void CItemList::AddGroupItem(std::unique_ptr<CItemGroupItem> row)
{
  if (!row)
    return;
  // Rows share the list's coordinate space, so they hang from the group
  // that holds the list.
  row->m_Parent = m_Parent;
  row->m_TextBound = &m_TextBound;
  if (m_RowsOnDemand && m_Groups.size() >= c_RowsMadeAtBuild && IsPlainRow(*row))
  {
    // Far down a long list: the row is laid out from its model, and made
    // only when it comes near the view.
    const size_t index = m_Groups.size();
    m_Groups.push_back(nullptr);
    m_RowModels.resize(index + 1);
    ModelFromRow(*row, m_RowModels[index]);
    m_RowModels[index].placed = false;
    ++m_Released;
    const unsigned long kind = row->m_Kind;
    if (m_SpareRows.size() < m_GroupItems.size())
      m_SpareRows.resize(m_GroupItems.size());
    m_SpareRows[kind] = std::move(row);
    return;
  }
  row->SetWindow(m_Window);
  row->SetLayer(m_Layer);
  m_Groups.push_back(std::move(row));
}

std::unique_ptr<CItemGroupItem> CItemList::TakeSpareRow(unsigned long kind)
{
  if (kind >= m_SpareRows.size() || !m_SpareRows[kind])
    return nullptr;
  std::unique_ptr<CItemGroupItem> row = std::move(m_SpareRows[kind]);
  // Only what a build sets or a model keeps differs from a new copy of the
  // template: the row gets the template's again.
  const CItemGroupItem& model = *m_GroupItems[kind];
  row->m_GUID = model.m_GUID;
  row->SetText(model.m_Text);
  row->m_ItemWidth = model.m_ItemWidth;
  row->m_ItemHeight = model.m_ItemHeight;
  row->m_Date = wxDateTime();  // as a copy's, until SetDate
  row->m_Value = model.m_Value;
  row->m_Depth = model.m_Depth;
  row->m_Multiline = model.m_Multiline;
  row->m_Visible = model.m_Visible;
  row->m_LinkRoom = model.m_LinkRoom;
  row->SetAppearance(model.SharedAppearance());
  return row;
}

void CItemList::ClearExistingGroups()
{
  m_SpareRows.clear();
  m_LastRows.clear();
  m_LastRowsNext = 0;
  m_ExistingGroups.clear();
  m_SpareGroups.clear();
}

void CItemList::SetRowText(CItemGroupItem& row, const wxString& text)
{
  if (row.m_Text != text || row.m_ItemWidth == 0)
    row.SetText(text);
}

void CItemList::TakeRowText(CItemGroupItem& row, wxString& text)
{
  if (row.m_Text != text || row.m_ItemWidth == 0)
  {
    // SetText resets the fitting, whatever the text.
    row.SetText(wxString());
    row.m_Text.swap(text);
  }
  wxString().swap(text);
}
