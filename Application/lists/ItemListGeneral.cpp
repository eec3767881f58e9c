/*
 * Turns records that a skin script fills in through text keys into list rows, and draws them. Set
 * and Get split a key at its dots and send "list.N.name" to one field of record N, while keys they
 * don't handle go to the base list. Setting a field changes only the record and marks the layer
 * dirty; the rows take it up at the next Create, which builds them in record order and has the
 * base lay them out. AddTooltips and Draw then match row i with record i, so rows must keep the
 * order of the records.
 */
#include "lists/ItemListGeneral.h"

#include <algorithm>
#include <climits>

#include <wx/translation.h>

#include "config/Config.h"
#include "util/Log.h"
#include "util/Util.h"
#include "skin/FittedText.h"
#include "windows/ItemImage.h"
#include "windows/WindowContainer.h"

namespace
{
// Ignores case. A key shorter than the prefix fails the comparison, and `rest` is changed only on
// a match, where it keeps the key's own case.
bool StartsWith(const wxString& key, const wxString& prefix, wxString& rest)
{
  if (!key.Left(prefix.length()).IsSameAs(prefix, false))
    return false;
  rest = key.Mid(prefix.length());
  return true;
}

// A base-10 number; 0 when the text is none.
int Number(const wxString& value)
{
  // ToLong fails on trailing characters as well, so "12px" gives 0, not 12. The clamp matters
  // where long is wider than int, since a plain cast could change the sign.
  long number = 0;
  if (!value.ToLong(&number, 10))
    return 0;
  return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

// The 1-based row number of "list.N.name"; 0 when it is no number or out
// of range.
long RowNumber(const wxString& part)
{
  // Rows count from 1, which leaves 0 free to mean failure: "1" and "10000" are accepted, "0",
  // "-3" and "10001" are not.
  long number = 0;
  if (!part.ToLong(&number, 10) || number < 1 || number > CItemListGeneral::c_MaxRows)
    return 0;
  return number;
}
}  // namespace

CItemListGeneral::CItemListGeneral(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListGeneral::CItemListGeneral(const CItemListGeneral* other)
    : CItemList(other), m_Multiline(other->m_Multiline), m_Records(other->m_Records)
{
  // Draw resizes and moves the bar image, so each list needs a copy of its own.
  if (other->m_ProgressImage)
    m_ProgressImage = std::make_unique<CItemImage>(other->m_ProgressImage.get());
}

CItemListGeneral::~CItemListGeneral() = default;

std::unique_ptr<CItem> CItemListGeneral::Duplicate()
{
  return std::make_unique<CItemListGeneral>(this);
}

void CItemListGeneral::SetProgressImage(std::unique_ptr<CItemImage> image)
{
  m_ProgressImage = std::move(image);
}

void CItemListGeneral::SetWindow(CWindowContainer* window)
{
  // The bar belongs to no row, so it has to be told of the new window separately.
  CItemList::SetWindow(window);
  if (m_ProgressImage)
    m_ProgressImage->SetWindow(window);
}

void CItemListGeneral::MarkDirty()
{
  if (m_Layer)
    m_Layer->dirty = true;
}

void CItemListGeneral::Create(bool reload)
{
  // The old rows go first: the loop below appends, and would otherwise add the records a second
  // time.
  ResetGroups();
  m_Components.Clear();
  for (const GeneralListRecord& record : m_Records)
  {
    if (record.m_Type == 2)
    {
      if (auto separator = CreateGroupSeparator())
        AddGroupItem(std::move(separator));
      continue;
    }
    auto row = CreateGroupItem(record.m_Type == 1 ? ROW_HEADER : ROW_ITEM, wxString());
    if (!row)
      continue;
    row->m_Multiline = m_Multiline;
    row->SetText(record.m_Text);
    row->AddLinkButton(record.m_Link, reload);
    AddGroupItem(std::move(row));
  }
  const CConfig& config = Context().settings;
  const bool showEmpty =
      config.m_ShowEmptyListText.Get(m_Window ? m_Window->GetSkinName() : wxString(),
                                     m_Window ? m_Window->m_Name : wxString());
  // The empty row needs all three: no records, the setting switched on for this skin and window,
  // and a text to show. The text is translated here, at each build, so Get still returns it as it
  // was set.
  if (m_Records.empty() && showEmpty && !m_EmptyText.empty())
  {
    if (auto row = CreateGroupItem(ROW_EMPTY, wxString()))
    {
      row->m_Multiline = m_Multiline;
      row->SetText(wxGetTranslation(m_EmptyText));
      AddGroupItem(std::move(row));
    }
  }
  // Comes last because the base lays out the rows added so far.
  CItemList::Create(reload);
}

void CItemListGeneral::AddTooltips()
{
  // A single row without records is the empty-list row, which has no record to take a tooltip
  // from.
  if (m_Groups.empty() || (m_Records.empty() && m_Groups.size() == 1))
    return;
  for (size_t i = 0; i < m_Groups.size() && i < m_Records.size(); ++i)
  {
    const GeneralListRecord& record = m_Records[i];
    if (record.m_TooltipHeader.empty() && record.m_TooltipText.empty())
      continue;
    auto client = std::make_unique<TooltipClient>();
    client->window = m_Window;
    // The rectangle is copied, so the rows must have been laid out before this runs.
    client->rect = m_Groups[i]->GetTextRect();
    auto text = std::make_unique<TooltipText>();
    text->header = record.m_TooltipHeader;
    text->text = record.m_TooltipText;
    client->texts.push_back(std::move(text));
    m_Tooltips.push_back(std::move(client));
  }
}

int CItemListGeneral::ProgressWidth(int width, int progress)
{
  // Worked out in double, as width times progress could overflow an int: 33 % of 50 is 16.5 and
  // gives 16, 150 % of 200 gives 300. The clamp has to precede the cast, because casting an
  // out-of-range double to int is undefined.
  const double scaled = progress / 100.0 * width;
  return static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

wxRect CItemListGeneral::Draw(wxImage& target, bool all)
{
  wxRect drawn;
  const auto unite = [&](const wxRect& rect) {
    // Keeps empty rectangles, the initial one included, out of the union.
    if (rect.IsEmpty())
      return;
    drawn = drawn.IsEmpty() ? rect : drawn.Union(rect);
  };
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    CItemGroupItem& row = *m_Groups[i];
    unite(row.Draw(target, all));
    // Records can be cleared while the rows of the last build still stand, hence the check of the
    // index.
    if (m_ProgressImage && i < m_Records.size() && m_Records[i].m_Progress > 0)
    {
      // One image serves all rows, so it is laid out afresh for each, in the row's size and then
      // moved to the row's corner. The width is cut to the percentage only after that, since it is
      // a share of the laid-out width.
      CItemImage& bar = *m_ProgressImage;
      bar.Create(false);
      bar.CalculateWidth();
      bar.CalculateHeight();
      bar.CalculateX(row.m_Rect.width, nullptr);
      bar.CalculateY(row.m_Rect.height, nullptr);
      bar.Initialize(row.m_Rect.GetSize());
      bar.Translate(row.m_Rect.GetTopLeft());
      bar.m_Rect.width = ProgressWidth(bar.m_Rect.width, m_Records[i].m_Progress);
      bar.Draw(target, true);
    }
    // The text is drawn after the bar so that it stays readable on top of it.
    unite(row.DrawItemText(target));
  }
  return drawn;
}

eEventResult CItemListGeneral::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  return EVENT_NOT_HANDLED;
}

void CItemListGeneral::SetField(const wxString& key, const wxArrayString& parts, const wxString& value)
{
  MarkDirty();
  const long row = RowNumber(parts[1]);
  if (row == 0)
  {
    CLog::WarningArgs(L"Incorrect position in field: %s", key);
    return;
  }
  // Writing past the end grows the list: "list.5.text" on an empty list makes five records, the
  // first four being items without text. The reference below is taken after the resize, which may
  // move the records.
  if (m_Records.size() < static_cast<size_t>(row))
    m_Records.resize(static_cast<size_t>(row));
  GeneralListRecord& record = m_Records[static_cast<size_t>(row - 1)];
  const wxString& field = parts[2];
  if (field.IsSameAs(L"type", false))
    record.m_Type = Number(value);
  else if (field.IsSameAs(L"text", false))
    record.m_Text = value;
  else if (field.IsSameAs(L"link", false))
    record.m_Link = value;
  else if (field.IsSameAs(L"progress", false))
    record.m_Progress = Number(value);
  else if (field.IsSameAs(L"tooltipHeader", false))
    record.m_TooltipHeader = value;
  else if (field.IsSameAs(L"tooltipText", false))
    record.m_TooltipText = value;
  else if (!field.IsSameAs(L"callback", false))
    CLog::WarningArgs(L"Unknown item (%s) in field: %s", field, key);
}

wxString CItemListGeneral::GetField(const wxString& key, const wxArrayString& parts)
{
  const long row = RowNumber(parts[1]);
  if (row == 0)
  {
    CLog::WarningArgs(L"Incorrect position in field: %s", key);
    return wxString();
  }
  // Unlike SetField, reading never adds records; a row past the end gives a warning and an empty
  // text.
  if (static_cast<size_t>(row) > m_Records.size())
  {
    CLog::WarningArgs(L"Too large position in field: %s", key);
    return wxString();
  }
  const GeneralListRecord& record = m_Records[static_cast<size_t>(row - 1)];
  const wxString& field = parts[2];
  if (field.IsSameAs(L"type", false))
    return wxString::Format(L"%i", record.m_Type);
  if (field.IsSameAs(L"text", false))
    return record.m_Text;
  if (field.IsSameAs(L"link", false))
    return record.m_Link;
  if (field.IsSameAs(L"progress", false))
    return wxString::Format(L"%i", record.m_Progress);
  if (field.IsSameAs(L"tooltipHeader", false))
    return record.m_TooltipHeader;
  if (field.IsSameAs(L"tooltipText", false))
    return record.m_TooltipText;
  if (!field.IsSameAs(L"callback", false))
    CLog::WarningArgs(L"Unknown item (%s) in field: %s", field, key);
  return wxString();
}

const std::vector<CItemList::KindPrefix>& CItemListGeneral::KindPrefixes() const
{
  // Static, so the returned reference stays valid after the call.
  static const std::vector<KindPrefix> prefixes = {
      {L"header.", ROW_HEADER},
      {L"item.", ROW_ITEM},
      {L"empty.", ROW_EMPTY},
  };
  return prefixes;
}

void CItemListGeneral::Set(const wxString& key, const wxString& value)
{
  const wxArrayString parts = CUtil::ParseStrings(key, L".");
  wxString rest;
  if (key.IsSameAs(L"multiline", false))
  {
    m_Multiline = Number(value) != 0;
    MarkDirty();
    return;
  }
  if (key.IsSameAs(L"list", false))
  {
    // Only an empty value clears the records; any other value is left to the base.
    if (!value.empty())
    {
      CItemList::Set(key, value);
      return;
    }
    m_Records.clear();
    MarkDirty();
    return;
  }
  if (key.IsSameAs(L"count", false))
  {
    CItemList::Set(key, value);
    return;
  }
  if (key.IsSameAs(L"empty.text", false))
  {
    // Marks nothing dirty: the text is read only when Create builds the empty row.
    m_EmptyText = value;
    return;
  }
  if (m_ProgressImage && StartsWith(key, L"progressbar.", rest))
  {
    m_ProgressImage->Set(rest, value);
    return;
  }
  // Exactly three parts are required here, which is what lets SetField read parts[1] and parts[2]
  // unchecked.
  if (parts.size() == 3 && parts[0].IsSameAs(L"list", false))
  {
    SetField(key, parts, value);
    return;
  }
  CItemList::Set(key, value);
}

wxString CItemListGeneral::Get(const wxString& key)
{
  const wxArrayString parts = CUtil::ParseStrings(key, L".");
  wxString rest;
  if (key.IsSameAs(L"multiline", false))
    return wxString::Format(L"%i", m_Multiline ? 1 : 0);
  // Counts records, not rows, so a list showing just its empty row reports 0.
  if (key.IsSameAs(L"list", false) || key.IsSameAs(L"count", false))
    return wxString::Format(L"%i", static_cast<int>(m_Records.size()));
  if (key.IsSameAs(L"empty.text", false))
    return m_EmptyText;
  if (m_ProgressImage && StartsWith(key, L"progressbar.", rest))
    return m_ProgressImage->Get(rest);
  if (parts.size() == 3 && parts[0].IsSameAs(L"list", false))
    return GetField(key, parts);
  return CItemList::Get(key);
}
