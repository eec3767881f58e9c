// CTaskListBuild: one build of a task list's records from the store, in
// stages that may lie turns apart: the store's first readings of its tasks,
// the all-tasks query, the records with their texts and sort keys, then
// their tree, header labels and order. Needs no window: the words of a date
// header and what the list reads of a task for its looks come through a
// CTaskListBuild::View. Made by the task list for one build, which takes the
// records, their readings and shared values over once the build is done.
// GUI thread, as the store is.
#pragma once

#include <climits>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "config/TodoSorting.h"
#include "model/CalendarComponent.h"
#include "model/ComponentFilter.h"
#include "model/ModelTypes.h"
#include "model/TaskTree.h"
#include "util/Collections.h"

class CCalendarManager;
class CConfig;
class CTaskManager;

class CTaskListBuild
{
 public:
  // What a task's text shows, read once per build rather than per task.
  struct TextSettings
  {
    bool showTime = false;
    bool showLocation = true;
    bool showCalendar = false;
    bool showDue = true;
    eTodoListSorting primary = TODO_SORT_ALPHABETICAL;
    wxString timeFormat;
    wxString dateFormat;
    wxString duePattern;  // the translated "[Due %x]"
    // " [Due <date>]" of the last due instant formatted. Tasks sharing a
    // due time often come together; a table of every instant cost more to
    // fill and free than formatting a date again.
    wxLongLong_t lastDue = 0;
    wxString lastDueText;
    // The settings alone, not the last due text.
    bool operator==(const TextSettings& other) const;
  };
  // What the records are made from besides the store.
  struct Inputs
  {
    int coming = 0;  // days of coming tasks shown; 0: all
    wxDateTime today;  // local midnight
    eTodoListSorting primary = TODO_SORT_ALPHABETICAL;
    eTodoListSorting secondary = TODO_SORT_ALPHABETICAL;
    bool reversePrimary = false;
    bool reverseSecondary = false;
    bool emptyAtTop = false;
    bool hideCompleted = false;
    bool hideCanceled = false;
    bool hideComing = false;
    TextSettings text;
    bool operator==(const Inputs& other) const;
  };
  // What a record's row shows of its task beside the record's own values,
  // read with the record: the turn that makes the rows then reads no task,
  // and each first read of a large store's task waits on memory.
  struct RowReading
  {
    int status = 0;  // an icalproperty_status
    int priority = 0;
    // The task's UID, for its row to take (swapped in: wxString has no
    // move).
    wxString uid;
    const wxString* url = nullptr;  // the task's fields' link, as m_Uid; null: none
  };
  // The values the records of a build point at, one of each: their rows
  // and headers share them.
  struct SharedValues
  {
    std::unordered_map<wxString, wxVariant, CTextHash, wxStringEqual> texts;
    std::unordered_map<wxLongLong_t, wxVariant> dates;  // invalid under the lowest number
    std::unordered_map<long, wxVariant> numbers;
    std::unordered_set<wxString, CTextHash, wxStringEqual> labels;
    const wxVariant* Text(const wxString& text);
    const wxVariant* Date(const wxDateTime& date);
    const wxVariant* Number(long number);
    const wxString* Label(const wxString& label);
    // Exchanges the values; what points at either set stays valid.
    void Swap(SharedValues& other);
  };
  // What the build asks of the list it is made for.
  class View
  {
   public:
    virtual ~View() = default;
    // The header of the tasks due or starting on the day (local midnight).
    virtual wxString DateHeader(const wxDateTime& day) = 0;
    // The task's records were made: the build now has `records` records,
    // the task's the last ones.
    virtual void RecordsMade(CalendarComponent* task, size_t records) = 0;
  };
  // The references outlive the build; `states` holds the collapsed trees.
  CTaskListBuild(CCalendarManager& store, CTaskManager& states, CConfig& settings, const Inputs& inputs,
                 const ComponentFilter& filter);
  CTaskListBuild(const CTaskListBuild&) = delete;
  CTaskListBuild& operator=(const CTaskListBuild&) = delete;

  // The next step, over `most` tasks at most where the stage walks tasks;
  // false once the records are ordered.
  bool Step(View& view, size_t most);
  bool Done() const { return m_Stage == DONE; }
  // The records there will be, once the query ran: room is made for them.
  size_t Listings() const { return m_All.capacity(); }

  // The task's text as its row shows it, with its due time (invalid: none);
  // `settings` keep the last due text formatted.
  static wxString TaskText(CalendarComponent* task, const wxDateTime& due, TextSettings& settings);
  // The task's manual position: its own property, the stored one, else one
  // made from the UID; 0 for a task the store does not have.
  static wxLongLong_t Position(CCalendarManager& store, CConfig& settings, const wxString& uid);
  // Labels the records by the primary key, from their group values and
  // primary sort keys; `values` keep the labels.
  static void MakeHeaderLabels(eTodoListSorting key, CSortableTodoItemArray& records, SharedValues& values,
                               View& view);

  // How many places ahead a walk over a large list's tasks or records asks
  // for those it reads next: they lie far apart, and each read alone waits
  // on memory.
  static constexpr size_t c_ReadAhead = 4;
  // Asks for the parts of a task record that a build reads first.
  static void PrefetchTask(const CalendarComponent* task)
  {
    if (!task)
      return;
    __builtin_prefetch(&task->m_Component);
    __builtin_prefetch(&task->m_Times);
  }

  // What the build made, once done. Every record, in one array sized for
  // the tasks (a deque of records this large allocates each on its own);
  // nothing points into it until all are made. Children hang off their
  // parents by pointer only, so a RELATED-TO cycle can neither leak nor
  // loop.
  std::vector<SortableTodoItem> m_All;
  std::vector<RowReading> m_Readings;  // by the record's place in m_All
  CSortableTodoItemArray m_Records;    // top level, once ordered
  SharedValues m_Values;               // what the records point at

 private:
  enum Stage
  {
    READINGS,  // the store's first readings, and the tasks' parents
    QUERY,
    RECORDS,
    // Each a step of its own: at 100,000 items the three held a turn of
    // the event loop for over 100 ms on a busy machine.
    ORDER,   // the tree
    LABELS,  // the header labels
    SORT,
    TIES,    // records tied on both keys, in the query's order
    DONE
  };
  // The records of the tasks [from, to) of the build's tasks.
  void MakeRecords(View& view, size_t from, size_t to);
  // Sets the record's primary sort key and group value, and its secondary
  // key; returns the groups of a primary key that lists a task under each
  // of several (empty for the others), one listing each. Valid until the
  // next call or a change of the task.
  const wxArrayString& MakeSortKeys(SortableTodoItem& record);
  // Orders records tied on both keys as the store's all-tasks query orders
  // their tasks, m_Listed in the query's own order; then sorts again.
  void SortTiesAsQueried(CSortableTodoItemArray& records);
  const CComponentArray& Tasks() const { return m_Inputs.coming > 0 ? m_Soon : m_Listed; }

  CCalendarManager& m_Store;
  CTaskManager& m_States;
  CConfig& m_Settings;
  const Inputs m_Inputs;
  TextSettings m_Text;  // the inputs' with the last due text
  ComponentFilter m_Filter;
  Stage m_Stage = READINGS;
  size_t m_Next = 0;  // the next task of the stage's walk
  // The UIDs named by a RELATED-TO of some task of the store: views of the
  // tasks' fields, for the build only.
  std::vector<const wxString*> m_Parents;
  CComponentArray m_Listed;
  CComponentArray m_Soon;
  wxArrayString m_CalendarNames;  // what MakeSortKeys returns for calendars
};
