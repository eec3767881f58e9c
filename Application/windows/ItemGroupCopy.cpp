/*
 * Repeats a set of template items over a grid of cells. AddItem and RemoveItem change only the
 * templates; Create evaluates the two count texts, cuts the grid to the cell limit, drops the old
 * children and duplicates each template once per cell. A copy learns its cell through the window's
 * XCOUNT and YCOUNT substitutes. New templates or count texts therefore show no sooner than the
 * next Create.
 */
#include "windows/ItemGroupCopy.h"

#include <algorithm>

#include "util/Log.h"
#include "util/MathParser.h"
#include "windows/WindowContainer.h"

namespace
{
// A script can ask for any count; every cell duplicates each template, so
// the grid is held to a size that a window can still lay out and draw.
const int c_MaxCells = 10000;

// The keys whose values see the cell's own XCOUNT and YCOUNT.
const wchar_t* const c_CellKeys[] = {L"x1", L"y1", L"x2", L"y2", L"showmonth"};
}  // namespace

CItemGroupCopy::CItemGroupCopy(CSkin* skin, CWindowContainer* window) : CItemGroup(skin, window) {}

CItemGroupCopy::CItemGroupCopy(const CItemGroupCopy* other)
    : CItemGroup(other),
      m_XCount(other->m_XCount),
      m_YCount(other->m_YCount),
      m_XCountText(other->m_XCountText),
      m_YCountText(other->m_YCountText)
{
  for (const auto& item : other->m_Templates)
  {
    std::unique_ptr<CItem> copy = item->Duplicate();
    copy->m_Parent = this;
    m_Templates.push_back(std::move(copy));
  }
}

CItemGroupCopy::~CItemGroupCopy() = default;

std::unique_ptr<CItem> CItemGroupCopy::Duplicate()
{
  return std::make_unique<CItemGroupCopy>(this);
}

// Columns win over rows: 300 x 50 becomes 300 x 33, as 10000 / 300 is 33. Dividing the limit
// cannot overflow as multiplying the counts could, and the test for a positive column count
// prevents a division by zero.
void CItemGroupCopy::LimitGrid()
{
  const int asked[2] = {m_XCount, m_YCount};
  if (m_XCount > c_MaxCells)
    m_XCount = c_MaxCells;
  if (m_XCount > 0 && m_YCount > c_MaxCells / m_XCount)
    m_YCount = c_MaxCells / m_XCount;
  if (asked[0] != m_XCount || asked[1] != m_YCount)
    CLog::WarningArgs(L"CItemGroupCopy::Create(): the grid of \"%s\" (%i x %i) is cut to %i x %i.", m_ID, asked[0],
                      asked[1], m_XCount, m_YCount);
}

void CItemGroupCopy::Create(bool reload)
{
  m_XCount = CMathParser::Evaluate(Recalculate(m_XCountText));
  m_YCount = CMathParser::Evaluate(Recalculate(m_YCountText));
  LimitGrid();

  DeleteAllItems();
  for (int row = 0; row < m_YCount; ++row)
  {
    if (m_Window)
      m_Window->SetSubstitute(L"YCOUNT", wxString::Format(L"%i", row));
    for (int column = 0; column < m_XCount; ++column)
    {
      if (m_Window)
        m_Window->SetSubstitute(L"XCOUNT", wxString::Format(L"%i", column));
      for (const auto& item : m_Templates)
      {
        std::unique_ptr<CItem> copy = item->Duplicate();
        // The substitutes count from 0, the IDs from 1 with the column first: "day" in the first
        // column of the second row becomes "day.1.2".
        copy->m_ID = item->m_ID + wxString::Format(L".%i.%i", column + 1, row + 1);
        for (const wchar_t* key : c_CellKeys)
        {
          wxString value = copy->Get(key);
          if (value.empty())
            continue;
          // Expanded now and written back, because the next cell overwrites the same substitutes.
          if (m_Window)
            m_Window->ReplaceSubstitutes(value);
          copy->Set(key, value);
        }
        // The base version by name: this class's own AddItem would append to m_Templates while the
        // loop walks it.
        CItemGroup::AddItem(std::move(copy));
      }
    }
  }
  CItemGroup::Create(reload);
}

void CItemGroupCopy::Set(const wxString& key, const wxString& value)
{
  wxString* text = key.IsSameAs(L"xcount", false) ? &m_XCountText
                   : key.IsSameAs(L"ycount", false) ? &m_YCountText
                                                    : nullptr;
  if (!text)
  {
    CItemGroup::Set(key, value);
    return;
  }
  *text = value;
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemGroupCopy::Get(const wxString& key)
{
  // The number from the last Create; a text set since then is not evaluated here.
  if (key.IsSameAs(L"xcount", false))
    return wxString::Format(L"%i", m_XCount);
  if (key.IsSameAs(L"ycount", false))
    return wxString::Format(L"%i", m_YCount);
  return CItemGroup::Get(key);
}

void CItemGroupCopy::AddItem(std::unique_ptr<CItem> item)
{
  if (!item)
    return;
  item->m_Parent = this;
  m_Templates.push_back(std::move(item));
}

std::unique_ptr<CItem> CItemGroupCopy::RemoveItem(CItem* item)
{
  auto found = std::find_if(m_Templates.begin(), m_Templates.end(),
                            [item](const std::unique_ptr<CItem>& other) { return other.get() == item; });
  if (!item || found == m_Templates.end())
    return nullptr;
  // Children already copied from this template stay until the next Create.
  std::unique_ptr<CItem> removed = std::move(*found);
  m_Templates.erase(found);
  removed->m_Parent = nullptr;
  return removed;
}
