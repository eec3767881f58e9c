/*
 * Detects stale reads by comparing handler generation counts.
 */
#include "handlers/CalendarRead.h"

#include "handlers/CalendarHandler.h"

CCalendarRead::CCalendarRead(CCalendarHandler& handler) : m_Handler(handler)
{
  m_Handler.NoteReadBegun();
  // Taken after the increment, or this read would supersede itself.
  m_Generation = m_Handler.GetReadGeneration();
}

bool CCalendarRead::IsSuperseded() const
{
  return !m_Handler.m_Enabled || m_Handler.GetReadGeneration() != m_Generation;
}
