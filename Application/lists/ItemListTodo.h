// CItemListTodo: the list of the tasks of the calendar model, sorted by two
// keys and grouped under header rows, with sub-tasks hanging under their
// parents, progress bars and drag reordering. The records, with their sort
// keys, tree and order, are the model's build (CTaskListBuild), as is where
// a drop lands (CTaskDrop); the list reads its window's settings for the
// build and keeps rows and drawing, drag and menus, each in a file of its
// own (ItemListTodo*.cpp).
// Owned by its window; GUI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/menu.h>
#include <wx/variant.h>

#include "lists/ItemList.h"
#include "config/TodoSorting.h"
#include "model/CalendarManager.h"
#include "model/TaskListBuild.h"
#include "model/TaskTree.h"
#include "util/Collections.h"
#include "windows/ItemImage.h"

class CPluginManager;
class CTaskDrop;
class CTaskManager;

class CItemListTodo : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 34
  };
  // Template slots; a task kind has its plain template at its base slot and
  // the variants without sub-tasks, collapsed and expanded after it.
  enum eRowKind
  {
    ROW_EMPTY = 0,
    ROW_HEADER = 1,
    ROW_ITEM = 2,
    ROW_DUE_TODAY = 6,
    ROW_OVERDUE = 10,
    ROW_COMPLETED = 14,
    ROW_CANCELLED = 18,
    ROW_LOW_PRIORITY = 22,
    ROW_MEDIUM_PRIORITY = 26,
    ROW_HIGH_PRIORITY = 30
  };
  enum eVariant
  {
    VARIANT_NO_SUBTASKS = 1,
    VARIANT_COLLAPSED = 2,
    VARIANT_EXPANDED = 3
  };
  // Commands of the context menu, as the control window runs them.
  enum
  {
    ID_NEW_TASK = 105,
    ID_EDIT_TASK = 106,
    ID_DELETE_TASK = 107,
    ID_NEW_SUBTASK = 125,
    ID_EXPAND = 126,
    ID_COLLAPSE = 127,
    ID_REVERSE_PRIMARY = 154,
    ID_REVERSE_SECONDARY = 155,
    ID_HIDE_COMPLETED = 156,
    ID_STATUS_NEEDS_ACTION = 157,
    ID_STATUS_IN_PROGRESS = 158,  // 158 + n: n × 10 percent
    ID_STATUS_COMPLETED = 169,
    ID_STATUS_COMPLETED_TO_NOW = 170,
    ID_STATUS_CANCELLED = 171,
    ID_EMPTY_AT_TOP = 176,
    ID_HIDE_COMING = 178,
    ID_HIDE_CANCELED = 179,
    ID_SORT_PRIMARY = 180,    // + key
    ID_SORT_SECONDARY = 189,  // + key
  };
  // The sub-task level a drag moves by per this many pixels.
  static constexpr int c_LevelWidth = 20;

  CItemListTodo(CSkin* skin, CWindowContainer* window);
  // Copies the progress image; no records, no drag.
  explicit CItemListTodo(const CItemListTodo* other);
  ~CItemListTodo() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the records and rows from the model and the window's settings,
  // then lays them out. Ends a drag in progress.
  void Create(bool reload) override;
  // Makes the next build's records a slice at a time: the store's readings
  // of its tasks, the query, the records, their tree and order, then which
  // rows of the last build show records of it as they are. Create then only
  // makes the rows, unless the store changed since or what the records
  // were made from (settings, today, collapsed trees) differs.
  bool PrepareBuildStep() override;
  wxRect Draw(wxImage& target, bool all) override;
  // A CContextMenu the caller owns; the point is in window coordinates.
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  // Escape ends a drag without a change.
  eEventResult OnKeyUp(wxKeyEvent& event) override;
  // EVENT_REDRAW_ALL once a listed task became overdue, at most once a
  // minute.
  eEventResult OnTimer() override;
  // A change to tasks (it lists no events).
  bool ShowsChange(const CStoreChange& change) const override { return change.everything || change.tasks; }
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Replaces the previous one.
  void SetProgressImage(std::unique_ptr<CItemImage> image);
  void SetWindow(CWindowContainer* window) override;
  // Hides upcoming, cancelled and completed tasks for the list's window,
  // each only when no value is stored for it yet.
  void ShowTodayOnly();
  // The translated priority word: 0 "None", 1-4 "High", 5 "Medium",
  // above 5 "Low".
  static wxString GetPriorityText(int priority);
  // The translated status word of an icalproperty_status value, or "".
  static wxString GetStatusText(int status);

  // The status entries of a task (check items, with the percentages in a
  // submenu where its calendars keep them).
  static void AddTaskStatusMenu(wxMenu* menu, CalendarComponent* task, CCalendarManager& calendars);
  // The primary and secondary sort submenus; returns the primary key.
  eTodoListSorting AddSortMenus(wxMenu* menu);

  // ---- Building ----
  // The task's manual position (CTaskListBuild::Position).
  wxLongLong_t GetItemPosition(const wxString& uid) const;

  // ---- Drag reordering ----
  bool IsDragAllowed();
  // The position of a task dropped at the drop row; 0 for none (also when
  // the arithmetic would overflow). `previous` gets the UID of the task it
  // follows, or stays.
  wxLongLong_t CalculateNewPosition(const wxString& dropGuid, wxString& previous);

  // The most tasks a step of PrepareBuildStep reads or makes records of.
  size_t m_TasksPerPrepareStep = 4096;

  // The top-level records of the last build, sorted.
  CSortableTodoItemArray m_Records;
  // Every record of the last build (CTaskListBuild::m_All).
  std::vector<SortableTodoItem> m_AllRecords;
  // The records of the build before, until FreeSpent, which also frees
  // the texts of the records whose rows took them over.
  std::vector<SortableTodoItem> m_SpentRecords;
  std::unique_ptr<CItemImage> m_ProgressImage;

  // Drag state; the row pointers are rows of the current build only.
  wxPoint m_PressPoint{0, 0};
  wxPoint m_PointerPoint{0, 0};
  bool m_Armed = false;
  bool m_Dragging = false;
  CItemGroupItem* m_DragRow = nullptr;
  CItemGroupItem* m_DropRow = nullptr;
  CItemGroupItem* m_ParentCandidate = nullptr;
  bool m_DropAfter = true;
  int m_DropDepth = 0;
  wxDateTime m_LastRedraw;  // when the timer last redrew all windows

  // The store of collapsed sub-task trees the list reads.
  CTaskManager& GetTaskManager() const;

 private:
  wxString SkinName() const;
  wxString WindowName() const;
  wxString GetWindowKey() const;
  eTodoListSorting PrimaryKey() const;
  // The row of a record and its children; false when the record has none.
  bool AddGroupItems(SortableTodoItem* record, int level);
  std::unique_ptr<CItemGroupItem> FillGroupItemData(SortableTodoItem* record);
  using RowReading = CTaskListBuild::RowReading;
  // The row kind a record's task gets at `now` (c_NoKind: none has a
  // template); marks the record as overdue or watched.
  static constexpr unsigned long c_NoKind = ULONG_MAX;
  unsigned long ChooseKind(SortableTodoItem* record, const wxDateTime& due, const RowReading& reading,
                           const wxDateTime& now);
  // A row of that kind for the record, or null.
  std::unique_ptr<CItemGroupItem> ChooseRow(SortableTodoItem* record, unsigned long kind);
  // The row of the last build that showed the record's task as the record
  // shows it, taken over as its row at that depth; false when there is none.
  bool AddHeldRow(SortableTodoItem* record, int level);
  void DrawProgress(CItemGroupItem& row, wxImage& target);
  void DrawDragFeedback(size_t index, wxImage& target);
  // Lets the pointer go and turns the tooltips back on after a press.
  void ReleasePress();
  // Forgets the drag: capture, tooltip, rows and flags.
  void EndDrag();
  int RowIndex(const CItemGroupItem* row) const;
  // Renames the rows of a task's further listings of the last build to
  // their listing keys.
  void NumberFurtherListings();
  // What a further listing of a task keeps its row under between builds.
  static wxString ListingKey(const wxString& uid, int ordinal);
  // Listings given a row so far in this build, of each task listed more than
  // once; keys view the records' UIDs.
  std::unordered_map<std::wstring_view, int> m_Listings;
  CTaskListBuild::TextSettings ReadTextSettings();
  // The values the records of the last build point at.
  CTaskListBuild::SharedValues m_BuildValues;
  // What a build's records are made from: the model's inputs, and what the
  // list reads for the build besides them.
  struct BuildInputs
  {
    CTaskListBuild::Inputs records;
    bool hasWindow = false;
    wxString includedCalendars, excludedCalendars, includedCategories, excludedCategories;
    wxString headerFormat;
    CBooleanMap states;  // the collapsed sub-task trees
    // What the records' category looks are made for.
    wxString window;
    const CAppearanceContainer* categories = nullptr;  // only compared
    unsigned long long categoriesRevision = 0;
    int categoryMode = 0;
    // Each calendar's visual category, which dresses its tasks' rows.
    wxString calendarLooks;
    bool operator==(const BuildInputs& other) const;
  };
  // One of each set of category looks a build's records wear, by LooksHash.
  using LooksSets = std::unordered_multimap<size_t, std::unique_ptr<const COwnedAppearanceItems>>;
  // The set of `sets` equal to `looks`, kept there now if there is none;
  // null for no looks.
  static const COwnedAppearanceItems* KeepLooks(LooksSets& sets, COwnedAppearanceItems looks);
  BuildInputs ReadBuildInputs();
  // A build's records on their way, made in steps that may lie turns apart.
  struct PendingBuild
  {
    PendingBuild(const BuildInputs& read, CCalendarManager& store, CTaskManager& states, CConfig& settings,
                 const ComponentFilter& filter);
    BuildInputs inputs;
    CTaskListBuild records;
    // Each record's category looks, by its place in the records; null:
    // none. One of `looksSets`.
    std::vector<const COwnedAppearanceItems*> looks;
    LooksSets looksSets;
    // Once the records are ordered, a turn of its own finds the rows of the
    // last build that show records of this one as they would be made: by
    // the record's place, the row's index, or SIZE_MAX. Create then takes
    // them over without looking at them again, while the rows are those
    // of build `rowsBuild` still and what they are compared with holds.
    bool planned = false;
    std::vector<size_t> heldRows;
    int rowsBuild = -1;
    bool multiline = true;
    wxDateTime now;  // what the rows' states were told at
  };
  // What the build asks of the list: its date headers and category looks.
  class BuildView;
  // Reads the inputs.
  std::unique_ptr<PendingBuild> StartBuild();
  // The next step of the build, over `most` tasks at most where the stage
  // walks tasks; false once the records are ordered.
  bool StepBuild(PendingBuild& build, size_t most);
  std::unique_ptr<PendingBuild> m_Pending;
  // The store changed since the pending build began.
  bool m_PendingStale = false;
  // The tasks the store changed since the rows were made; `unknown`: a
  // change that names none, or no rows made yet.
  struct ChangedTasks
  {
    bool unknown = true;
    std::vector<wxString> uids;
  };
  ChangedTasks m_ChangedSinceRows;
  void NoteStoreChange(const CStoreChange& change);
  CStoreChangeWatch m_StoreWatch{[this](const CStoreChange& change) { NoteStoreChange(change); }};
  // What the rows of the last build were made from: the inputs, the
  // rows' looks and templates.
  BuildInputs m_RowsInputs;
  bool m_RowsMultiline = true;
  unsigned long long m_RowsLooks = 0;
  std::vector<const CItem*> m_RowsTemplates;
  std::vector<const CItem*> Templates() const;
  // For each record of the last build (by place in m_AllRecords) the index
  // of its row; SIZE_MAX: none.
  std::vector<size_t> m_RowOfRecord;
  // While Create makes the rows: for each new record (by place) the row of
  // the last build that showed its task, the task being one the store did
  // not change since (SIZE_MAX: none). Empty when the rows are all made
  // anew.
  std::vector<size_t> m_HeldRowOf;
  // Pairs the records of the build with those of the last one, whose rows
  // are still there: empty when some record cannot be paired or a change
  // was not named.
  std::vector<size_t> PairWithLastRows(const PendingBuild& build, bool multiline);
  // Whether the rows of the last build may be paired with the build's
  // records at all: every change since was named, and what the rows were
  // made from (inputs, wrapping, looks, templates) holds.
  bool RowsPairable(const PendingBuild& build, bool multiline) const;
  // Fills the build's held rows: the rows of the last build paired with
  // its records, less those that would not show their record as a row
  // made now would. Reads the rows of the last build, which stay shown.
  void PlanHeldRows(PendingBuild& build);
  // The same for a record and its sub-tasks at the level, in the order
  // Create makes their rows; false when the record gets no row.
  bool PlanHeldRow(PendingBuild& build, SortableTodoItem* record, int level);
  // Whether m_HeldRowOf names only rows that PlanHeldRows found showing
  // their records.
  bool m_HeldRowsChecked = false;
  // Read once per build rather than per row.
  wxString m_BuildWindowName;
  // The time the rows' states are told at: one reading of the clock for
  // the build, not two per row.
  wxDateTime m_BuildNow;
  // The looks of rows without category looks, by row kind * 64 + priority
  // kind; made once per build.
  std::unordered_map<unsigned long, CSharedAppearance> m_PlainLooks;
  // The same for rows with category looks, by the set and the same key.
  std::map<std::pair<const COwnedAppearanceItems*, unsigned long>, CSharedAppearance> m_CategoryRowLooks;
  // The readings of m_AllRecords' tasks and their category looks, by
  // place, and the sets of looks these point at; while Create makes the
  // rows only. A reading's UID is the row's last one once the row is made.
  std::vector<RowReading> m_RowReadings;
  std::vector<RowReading> m_SpentReadings;  // the last build's, until FreeSpent
  std::vector<const COwnedAppearanceItems*> m_RowLooks;
  LooksSets m_CategoryLooks;
  bool m_BuildMultiline = true;
  // The rows of the last build as a drop sees them.
  CTaskDrop DropRows() const;
  // Moves the dragged task to the drop; false when the task is gone.
  bool ApplyDrop();
  CPluginManager* Plugins() const;
  // Whether the task's first calendar keeps sub-tasks.
  bool FirstCalendarHasSubtasks(CalendarComponent* task) const;

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;
  void FreeSpent() override;
};
