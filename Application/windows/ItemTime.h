// CItemTime: shows a point in time: the clock of a chosen time zone, a date
// of the displayed month, or a date a containing item hands it; drawn as
// formatted text, as a frame of a bitmap picked by the formatted number, or
// as a clock hand turned about a pivot. Owned by its window, group or row;
// GUI thread only.
#pragma once

#include <wx/datetime.h>

#include "skin/AppearanceItem.h"
#include "windows/Item.h"

class CElement;

class CItemTime : public CItem
{
 public:
  CItemTime(CSkin* skin, CWindowContainer* window);
  explicit CItemTime(const CItemTime* other);
  ~CItemTime() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  void Create(bool reload) override;
  wxRect Draw(wxImage& target, bool all) override;
  // True when the item follows the displayed month ("showmonth" set).
  bool RedrawOnMonthChange() override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // "Local" (translated), a zone name, or "+hh:mm"; anything else logs
  // "Unknown timezone: %s". The flag is stored in every case.
  void SetTimeZone(const wxString& text, bool dst);
  // Also sets the update interval from the format's codes.
  void SetFormat(const wxString& format);

  AppearanceItem m_Appearance;
  wxDateTime::TimeZone m_Zone{wxDateTime::Local};
  wxString m_ZoneText;
  wxString m_Format = "%X";
  int m_Remainder = 60;  // seconds for one turn of a hand; 0 = no hand
  int m_PivotX = 0;      // in the hand picture's own pixels
  int m_PivotY = 0;
  bool m_Dst = true;
  wxDateTime m_Time;  // handed in by a containing item; invalid = the clock
  bool m_Antialias = true;
  wxString m_ShowMonth;
  int m_MonthOffset = 0;
  bool m_AbsoluteMonth = false;

 private:
  CElement* FindElement() const;
  // The given time, a date of the displayed month, or the clock (moved by
  // the window's schedule offset); invalid while no month is displayed.
  wxDateTime ShownTime() const;
  // The format's text for the time, week code included.
  wxString MakeText(const wxDateTime& time) const;
  // Guarded: a formatter failure is logged and leaves the text empty.
  wxString FormatTime(const wxDateTime& time, const wxString& format) const;
  // ISO week of the latest first day of the week, moved by the window's
  // "WeekNumberDelta" weeks.
  int WeekNumber(const wxDateTime& time) const;
};
