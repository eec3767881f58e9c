// CItemListEvent: the list of the events of a range of days around today:
// a header row per day (or per span of a multi-day event), a row per
// occurrence, and an empty-list row; its timer redraws every window once a
// listed event has ended. Owned by its window; GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "lists/ItemList.h"
#include "model/CalendarManager.h"
#include "skin/CategoryLooksCache.h"

// One listed occurrence, or a marker that only gives its day a header.
struct SortableEventItem
{
  wxDateTime m_StartDay;  // local midnight
  wxDateTime m_EndDay;    // local midnight; an all-day event's last day
  wxString m_Text;
  wxDateTime m_ListDay;  // the day whose header the record sits under
  wxDateTime m_EndTime;
  bool m_AllDay = false;  // markers too
  CalendarComponent* m_Component = nullptr;  // not owned; null on markers
  wxString m_Uid;  // what the timer looks the component up by
  int m_StartSeconds = 0;  // since local midnight of the start
  bool m_Past = false;     // had ended when the record was made
  bool m_Reverse = false;  // "EventListReverseSorting" at that time
};

class CItemListEvent : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 7
  };
  // Row kinds: template slots and appearance indexes.
  enum eRowKind
  {
    ROW_EMPTY = 0,
    ROW_HEADER,
    ROW_ITEM,
    ROW_PAST_HEADER,
    ROW_PAST_ITEM,
    ROW_TODAY_HEADER,
    ROW_TODAY_ITEM
  };
  // Commands of the context menu, as the control window runs them.
  enum
  {
    ID_NEW_EVENT = 102,
    ID_EDIT_EVENT = 118,
    ID_DELETE_EVENT = 119,
    ID_REVERSE_SORTING = 172,
    ID_SHOW_EMPTY_DAYS = 173,
    ID_HIDE_DISMISSED = 174,
    ID_HIDE_PAST = 175
  };

  CItemListEvent(CSkin* skin, CWindowContainer* window);
  // Copies the today-only flag; no records, no redraw time.
  explicit CItemListEvent(const CItemListEvent* other);
  ~CItemListEvent() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the records and rows from the model and the window's settings,
  // then lays them out.
  void Create(bool reload) override;
  // Reads the shown days' events from the store a few days per step, so
  // that the records' first reading is done, then gathers the entries the
  // next build lists, beside those the rows show; false once a build made
  // now would gather nothing. Create gathers afresh when the store, the
  // settings or the day changed since.
  bool PrepareBuildStep() override;
  // A CContextMenu the caller owns; the point is in window coordinates.
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  // "count" (read only), "empty.text" and the appearance keys of the seven
  // row kinds; the rest goes to the list base.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // EVENT_REDRAW_ALL once a listed event has ended, at most once a minute.
  eEventResult OnTimer() override;
  // A change to the days its last build listed (it lists no tasks).
  bool ShowsChange(const CStoreChange& change) const override;

  // The header text of a record.
  wxString CreateHeaderString(const SortableEventItem& record);
  // The order of the records: by list day, all-day first, then start and
  // text; reversed by the record's reverse flag. Invalid list days last.
  static int SortSortableEventItem(const SortableEventItem& p, const SortableEventItem& q);
  // "skin::window".
  wxString GetWindowKey() const;

  bool m_TodayOnly = false;  // show today's events only, without headers
  // Of the last build, in list order; they belong to the entries it was
  // made from (m_Gathered).
  std::vector<SortableEventItem*> m_Records;
  wxDateTime m_LastRedraw;  // when the timer last redrew all windows

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;

 private:
  wxString SkinName() const;
  wxString WindowName() const;
  // Local day numbers of times, remembered while the gathered entries last.
  class CDayNumbers;
  // What the rows' texts show, read from the settings once per gathering,
  // with the times formatted so far.
  struct TextParts;
  // The row text of an event listed on `day`; empty skips it.
  wxString ComposeText(TextParts& parts, CalendarComponent* component, const wxDateTime& day,
                       const wxDateTime& start, const wxDateTime& end, bool allDay);
  // What a build reads from the store and the settings, before the choices
  // that the time of the build makes (which events have ended): the
  // occurrences of the shown days with their times and texts, in the order
  // the days list them, and the list order of those entries. A build made
  // from the same store, day and settings gathers the same, so the entries
  // serve the builds after it until one of those changes; composing the
  // texts and querying the days were most of a build at 100,000 items.
  struct Gathered;
  // The gathered entries for a build at `now`, made again when anything
  // they were made from has changed (or `reload`).
  Gathered& Gather(bool reload, const wxDateTime& now);
  // The entries as a build now gathers them from the store and the settings.
  std::unique_ptr<Gathered> GatherAfresh(CCalendarManager& calendars, const wxDateTime& firstDay);
  // `kept` (may be null) serves a build of `calendars` whose first day is
  // `firstDay`.
  bool Serves(const Gathered* kept, const CCalendarManager& calendars, const wxDateTime& firstDay) const;
  // The window's calendar and category choices for the day query.
  ComponentFilter DayFilter();
  // The days listed when `firstDay` is today.
  std::vector<wxDateTime> ShownDays(const wxDateTime& firstDay);
  void GatherDays(Gathered& gathered);
  // The entries the build at `now` lists, in list order, into m_Records.
  void SelectRecords(Gathered& gathered, const wxDateTime& now);
  void CreateRows(bool reload, bool grouping, CDayNumbers& days);

  std::unique_ptr<Gathered> m_Gathered;
  // Gathered by PrepareBuildStep for the next build; dropped by a change of
  // the store, and taken only while it serves.
  std::unique_ptr<Gathered> m_Prepared;
  // How far PrepareBuildStep has read the days it would gather (their
  // index); it holds no record, so a change of the store only makes the
  // reading it did useless.
  struct Reading
  {
    const CCalendarManager* store = nullptr;
    std::vector<wxDateTime> days;
    size_t next = 0;
  };
  std::unique_ptr<Reading> m_Reading;
  // The store's changes make the gathered entries and kept looks stale.
  CStoreChangeWatch m_StoreWatch{[this] { OnStoreChanged(); }};
  void OnStoreChanged();
  // The rows' category looks, kept from build to build.
  CCategoryLooksCache m_CategoryLooks;
};
