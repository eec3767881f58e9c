// The relative date words of list headers ("Today", "Friday next week",
// "Friday 3 weeks ago"), optionally inside the user's date format.
#include "lists/ItemList.h"

#include <wx/translation.h>

#include "config/Config.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"

namespace
{
// How many days x in (today, today + days] fall on `weekday`, for days > 0;
// counted from today's weekday without walking the days.
int CountWeekdaysAhead(int todayWeekday, int days, int weekday)
{
  // Distance to the nearest such weekday, then one more per full 7 days left. From Wednesday (3)
  // to Monday (1) it is 5, so 12 days ahead hold 1 + (12 - 5) / 7 = 2 Mondays.
  int first = (weekday - todayWeekday + 7) % 7;
  // Today lies outside the range, so its own weekday is first met 7 days on.
  if (first == 0)
    first = 7;
  return first <= days ? 1 + (days - first) / 7 : 0;
}

// How many days x in [today - days, today) fall on `weekday`, for days > 0.
int CountWeekdaysBehind(int todayWeekday, int days, int weekday)
{
  int first = (todayWeekday - weekday + 7) % 7;
  if (first == 0)
    first = 7;
  return first <= days ? 1 + (days - first) / 7 : 0;
}
}  // namespace

// Two signed measures choose the wording: d, the days from today, and k, the week boundaries
// crossed. They give a phrase with a %1 slot and the word that fills it.
wxString CItemList::CreateStringFromDate(wxDateTime date, CWindowContainer* window, wxString format)
{
  wxDateTime today = CClock::Now();
  CUtil::ResetTime(today);
  const int d = CCalendarManager::DifferenceInDays(today, date);

  wxString word;
  if (d == 0)
    word = _("Today");
  else if (d == 1)
    word = _("Tomorrow");
  else if (d == -1)
    word = _("Yesterday");
  wxString phrase = L"%1";

  // The double modulo brings any setting, negative ones too, into 0..6; without a window weeks
  // start on Monday.
  const int firstWeekday = ((window ? window->Settings().FirstWeekday() : 1) % 7 + 7) % 7;
  const bool byWeeks = window ? window->Settings().EventListAgeFromStartOfWeek() : true;
  const int weekday = date.IsValid() ? static_cast<int>(date.GetWeekDay()) : 0;
  const wxString weekdayName = CUtil::GetWeekdayName(weekday, false, false, true);

  // Calendar weeks crossed: week starts passed going forward, week ends
  // passed going back.
  const int todayWeekday = static_cast<int>(today.GetWeekDay());
  // With Monday weeks and today a Wednesday, d = -2 (Monday) crosses no Sunday, so k = 0 and "Last
  // Monday"; d = -3 is Sunday itself, so k = -1 and "Sunday last week".
  int k = 0;
  if (d > 0)
    k = CountWeekdaysAhead(todayWeekday, d, firstWeekday);
  else if (d < 0)
    k = -CountWeekdaysBehind(todayWeekday, -d, (firstWeekday + 6) % 7);

  const auto weeks = [](const wxString& text, int count) {
    wxString result = text;
    result.Replace(L"%2", wxString::Format(L"%i", count));
    return result;
  };
  if (byWeeks)
  {
    if (k == -1)
    {
      // "Yesterday" stands even when it fell in the week before.
      if (word.empty())
      {
        phrase = _("%1 last week");
        word = weekdayName;
      }
    }
    else if (k == 1)
    {
      if (word.empty())
      {
        phrase = _("%1 next week");
        word = weekdayName;
      }
    }
    else if (k == 0)
    {
      if (word.empty())
      {
        if (d < 0)
          phrase = _("Last %1");
        word = weekdayName;
      }
    }
    else if (k >= 2)
    {
      // Two week starts need d >= 8, so no nearer word is overwritten here.
      phrase = weeks(_("%1 in %2 weeks"), k);
      word = weekdayName;
    }
    else
    {
      phrase = weeks(_("%1 %2 weeks ago"), -k);
      word = weekdayName;
    }
  }
  else
  {
    if (d >= -6 && d <= -1)
    {
      if (word.empty())
      {
        phrase = _("Last %1");
        word = weekdayName;
      }
    }
    else if (d <= -7 && k == -1)
    {
      if (word.empty())
      {
        phrase = _("%1 last week");
        word = weekdayName;
      }
    }
    else if (d <= -8)
    {
      phrase = weeks(_("%1 %2 weeks ago"), -k);
      word = weekdayName;
    }
    else if (d <= 6)
    {
      // Only d from 0 to 6 gets here, as the branches above take every negative d.
      if (word.empty())
        word = weekdayName;
    }
    else if (d <= 13 && k <= 1)
    {
      // From a Wednesday with Monday weeks, d = 11 (Sunday) has k = 1 and is next week; d = 12 has
      // k = 2 and falls to the branch below.
      phrase = _("%1 next week");
      word = weekdayName;
    }
    else
    {
      phrase = weeks(_("%1 in %2 weeks"), k);
      word = weekdayName;
    }
  }

  wxString whole = phrase;
  whole.Replace(L"%1", word);
  if (format.empty() || format.IsSameAs(L"default", false) || format.IsSameAs(_("Default"), false))
  {
    format = whole;
  }
  else
  {
    // What surrounds the word, its space included: " next week", or nothing for "Today".
    wxString ending = phrase;
    ending.Replace(L"%1", wxString());
    // These fields must be filled before Format(), which would read %D and %H as its own
    // specifiers.
    if (format.Contains(L"%D"))
      format.Replace(L"%D", wxString::Format(L"%i", d));
    if (format.Contains(L"%HF"))
      format.Replace(L"%HF", whole);
    if (format.Contains(L"%HS"))
      format.Replace(L"%HS", word);
    if (format.Contains(L"%HE"))
      format.Replace(L"%HE", ending);
  }
  format.Replace(L"%1", wxString());
  format.Replace(L"%2", wxString());
  if (!format.empty() && date.IsValid())
  {
    const wxString formatted = date.Format(CUtil::EncodeDateString(format));
    if (formatted.empty())
      CLog::ErrorArgs(L"wxDateTime::Format() crashed. Format: %s", format);
    else
      format = formatted;
  }
  return format;
}
