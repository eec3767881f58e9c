// The rows a long list keeps as models while they are far from the view,
// made again when they come near, and the scratch rows that lay the models
// out.
#include "lists/ItemList.h"

// ---- Rows made near the view ----

CItemGroupItem* CItemList::Row(size_t index)
{
  FitRowsThrough(index);
  if (!m_Groups[index])
    RemakeRow(index);
  return m_Groups[index].get();
}

const wxString& CItemList::RowGuid(size_t index) const
{
  return m_Groups[index] ? m_Groups[index]->m_GUID : m_RowModels[index].guid;
}

int CItemList::RowDepth(size_t index) const
{
  return m_Groups[index] ? m_Groups[index]->m_Depth : m_RowModels[index].depth;
}

wxRect CItemList::RowRect(size_t index) const
{
  if (m_Groups[index])
    return m_Groups[index]->m_Rect;
  wxRect rect = m_RowModels[index].rect;
  rect.Offset(m_RowsShift);
  return rect;
}

void CItemList::PrepareRows(const wxRect& view, bool release)
{
  // A view's height above and below: a wheel notch or a page moves by
  // less, so the rows it brings in are made already.
  const wxRect near(view.x, view.y - view.height, view.width, view.height * 3);
  FitRowsAbove(near.GetBottom() + 1 - m_RowsShift.y);
  if (!m_RowsOnDemand && m_Released == 0)
    return;
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    const wxRect rect = RowRect(i);
    const bool isNear = rect.y < near.GetBottom() + 1 && rect.GetBottom() >= near.y;
    if (isNear && !m_Groups[i])
      RemakeRow(i);
    else if (!isNear && release && m_RowsOnDemand && m_Groups[i])
      ReleaseRow(i);
  }
}

void CItemList::MakeAllRows()
{
  for (size_t i = 0; m_Released > 0 && i < m_Groups.size(); ++i)
    if (!m_Groups[i])
      RemakeRow(i);
}

void CItemList::MakeUnplainRows()
{
  // Each pass of a layout asks: a long list's models were read four times
  // over, though only a row released or a template changed since can make
  // one that is not plain.
  if (!m_MayHoldUnplainModels)
    return;
  for (size_t i = 0; m_Released > 0 && i < m_Groups.size(); ++i)
    if (!m_Groups[i] && !IsPlainModel(m_RowModels[i]))
      RemakeRow(i);
  m_MayHoldUnplainModels = false;
}

void CItemList::ReleaseRow(size_t index)
{
  CItemGroupItem& row = *m_Groups[index];
  // A separator keeps its image item; rows without a template (made by
  // hand) have nothing to be made again from.
  if (row.m_Separator || row.m_Kind >= m_GroupItems.size() || !m_GroupItems[row.m_Kind])
    return;
  if (m_RowModels.size() < m_Groups.size())
    m_RowModels.resize(m_Groups.size());
  CListRowModel& model = m_RowModels[index];
  ModelFromRow(row, model);
  model.placed = true;
  m_Groups[index].reset();
  ++m_Released;
  if (!IsPlainModel(model))
    m_MayHoldUnplainModels = true;
}

void CItemList::ModelFromRow(CItemGroupItem& row, CListRowModel& model)
{
  model.kind = row.m_Kind;
  // Swapped: wxString has no move, and a copy cost every released row two
  // blocks. The row gets the model's old texts, which nothing reads: it is
  // dropped, or made to look as its template again before it is used.
  model.guid.swap(row.m_GUID);
  model.text.swap(row.m_Text);
  model.date = row.m_Date;
  model.value = row.m_Value;
  model.depth = row.m_Depth;
  model.multiline = row.m_Multiline;
  model.visible = row.m_Visible;
  model.linkRoom = row.m_LinkRoom;
  model.itemSize = wxSize(row.m_ItemWidth, row.m_ItemHeight);
  model.looks = row.SharedAppearance();
  model.children = std::move(row.m_Children);
  model.placement = CListRowPlacement(row);
  model.rect = row.m_Rect;
  model.rect.Offset(-m_RowsShift);
  model.released = true;
  model.fitWidth = -1;
}

void CItemList::RemakeRow(size_t index)
{
  CListRowModel& model = m_RowModels[index];
  auto row = std::make_unique<CItemGroupItem>(m_GroupItems[model.kind].get());
  // The template's own copies of its children give way to the row's.
  row->DeleteAllItems();
  for (auto& child : model.children)
    row->AddItem(std::move(child));
  model.children.clear();
  row->m_ID = RowId(model.kind);
  row->m_GUID = std::move(model.guid);
  row->m_Value = model.value;
  row->m_Depth = model.depth;
  row->m_Multiline = model.multiline;
  row->m_Visible = model.visible;
  row->m_LinkRoom = model.linkRoom;
  row->SetAppearance(std::move(model.looks));
  row->SetText(model.text);
  row->m_ItemWidth = model.itemSize.x;
  row->m_ItemHeight = model.itemSize.y;
  row->DeferFitting(m_RowsWidth);
  row->m_Date = model.date;
  model.placement.CopyTo(*row);
  row->m_Parent = m_Parent;
  row->m_TextBound = &m_TextBound;
  row->SetWindow(m_Window);
  row->SetLayer(m_Layer);
  // Laid out as the build laid it out, then moved as the list was since;
  // a row not placed yet is laid out with the list.
  if (model.placed)
  {
    row->Initialize(m_RowsWindowSize);
    row->Translate(m_RowsShift);
  }
  if (m_StandardTooltips)
    row->AddStandardTooltip();
  model = CListRowModel();
  m_Groups[index] = std::move(row);
  --m_Released;
}

// ---- Scratch rows ----

CItemGroupItem& CItemList::ScratchRow(unsigned long kind, size_t slot)
{
  if (m_ScratchRows.size() < m_GroupItems.size() * 2)
    m_ScratchRows.resize(m_GroupItems.size() * 2);
  std::unique_ptr<CItemGroupItem>& row = m_ScratchRows[kind * 2 + slot];
  if (!row)
  {
    row = std::make_unique<CItemGroupItem>(m_GroupItems[kind].get());
    row->m_ID = RowId(kind);
    row->SetWindow(m_Window);
  }
  return *row;
}

CItemGroupItem& CItemList::LoadScratch(size_t index, ScratchText text)
{
  CListRowModel& model = m_RowModels[index];
  CItemGroupItem& row = ScratchRow(model.kind, index % 2);
  row.SetAppearance(model.looks);
  // SetText forgets what the row fitted for another model's text, whatever
  // the text.
  row.SetText(text == ScratchText::COPY ? model.text : wxString());
  if (text == ScratchText::LEND)
    row.m_Text.swap(model.text);
  row.m_ItemWidth = model.itemSize.x;
  row.m_ItemHeight = model.itemSize.y;
  row.m_Depth = model.depth;
  row.m_Multiline = model.multiline;
  row.m_Visible = model.visible;
  row.m_LinkRoom = model.linkRoom;
  row.m_Parent = m_Parent;
  row.m_TextBound = &m_TextBound;
  model.placement.CopyTo(row);
  return row;
}

CItem* CItemList::LaidOutRow(size_t index)
{
  if (m_Groups[index])
    return m_Groups[index].get();
  return &ScratchRow(m_RowModels[index].kind, index % 2);
}
