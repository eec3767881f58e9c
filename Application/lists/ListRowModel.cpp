#include "lists/ListRowModel.h"

#include <algorithm>
#include <iterator>

CListRowPlacement::CListRowPlacement(const CItem& row)
    : given(row.m_Given), relative(row.m_Relative), originBits(row.m_OriginBits), solved(row.m_Solved)
{
  std::copy(std::begin(row.m_Values), std::end(row.m_Values), values);
  std::copy(std::begin(row.m_Offsets), std::end(row.m_Offsets), offsets);
}

void CListRowPlacement::CopyTo(CItem& row) const
{
  std::copy(std::begin(values), std::end(values), row.m_Values);
  std::copy(std::begin(offsets), std::end(offsets), row.m_Offsets);
  row.m_Given = given;
  row.m_Relative = relative;
  row.m_OriginBits = originBits;
  row.m_Solved = solved;
}

void CListRowModels::resize(size_t size)
{
  for (size_t i = size; i < m_Size; ++i) (*this)[i] = CListRowModel();
  while (m_Blocks.size() * c_Block < size) m_Blocks.push_back(std::make_unique<CListRowModel[]>(c_Block));
  m_Size = size;
}

void CListRowModels::clear()
{
  m_Blocks.clear();
  m_Size = 0;
}
