/*
 * Shrinking resets the dropped models in place and keeps their blocks for later growth; clear
 * frees them.
 */
#include "lists/ListRowModel.h"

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
