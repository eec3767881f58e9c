// CItemList: base of every list item (events, tasks, alarms, calendars,
// tooltip entries and script-filled rows). It owns the row templates per row
// kind, their appearances and the separator, re-uses rows between builds,
// stacks and draws the rows, forwards the mouse to them and formats the
// relative date words of list headers. A subclass's Create decides which
// rows exist. Owned by its window; GUI thread only.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "lists/ListRowModel.h"
#include "model/ModelTypes.h"
#include "util/Collections.h"
#include "skin/AppearanceContainer.h"
#include "windows/Item.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupTextBound.h"
#include "windows/ItemImage.h"

class CalendarComponent;
class CCalendarManager;
class CItemGroupScroll;
class wxTimer;

// GUID "-" kind -> a row kept for re-use.
using CItemGroupMap = std::unordered_map<wxString, std::unique_ptr<CItemGroupItem>, CTextHash, wxStringEqual>;
// Rows, or row templates by kind (a kind without one holds null).
using CItemGroupItems = std::vector<std::unique_ptr<CItemGroupItem>>;
// GUID "-" kind -> further rows of the key kept for re-use, in build order.
using CItemGroupSpares =
    std::unordered_map<wxString, std::deque<std::unique_ptr<CItemGroupItem>>, CTextHash, wxStringEqual>;

class CItemList : public CItem
{
 public:
  // The key prefix of a row kind's appearance keys ("item." for items).
  struct KindPrefix
  {
    const wchar_t* prefix;
    unsigned long kind;
  };

  CItemList(CSkin* skin, CWindowContainer* window);
  // Duplicates the templates and the separator; the copy has no rows.
  explicit CItemList(const CItemList* other);
  // Deletes the rows kept for re-use, the templates, the rows and the
  // separator.
  ~CItemList() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Lays the rows out; subclasses build the rows first.
  void Create(bool reload) override;
  // Does one step of the work of the next Create ahead of it, for a redraw
  // that spreads a window's work over turns of the event loop; false when
  // nothing was left to do (the base list has nothing). Create uses what was
  // prepared only while what it was made from still holds.
  bool PrepareBuildStep() override { return false; }
  int CalculateX(int windowWidth, CItem* previous) override;
  int CalculateY(int windowHeight, CItem* previous) override;
  void Initialize(const wxSize& windowSize) override;
  void Translate(const wxPoint& offset) override;
  // Rows get their tooltips when the pointer first rests on them.
  void AddTooltips() override;
  void ClearTooltips() override;
  TooltipClient* GetToolTip(const wxPoint& point) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnRightDown(wxMouseEvent& event) override;
  eEventResult OnRightUp(wxMouseEvent& event) override;
  void SetWindow(CWindowContainer* window) override;
  void SetLayer(DrawLayer* layer) override;
  CItem* FindID(const wxString& id) override;
  void AddStandardTooltip() override;
  // A row kind's prefix + an appearance key (see KindPrefixes), keys
  // "separator.padding" and "separator." + an image key; others go to the
  // item.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // m_NextChange: the rows of the last build hold until then.
  wxDateTime NextTimedChange() const override { return m_NextChange; }

  // The template for a kind; dropped when the list has no such kind.
  void SetGroupItem(unsigned long kind, std::unique_ptr<CItemGroupItem> item);
  // Only the first image is kept; four numbers replace the padding.
  void SetSeparator(std::unique_ptr<CItemImage> image, const wxArrayInt& padding);

  // ---- Row building, for the subclasses' Create ----
  void ResetGroups();
  // A re-used or new row of the kind for the GUID; null when the kind has no
  // template. Not yet added. A re-used row keeps its text, value, date and
  // children: the caller sets what it shows. Without `dress` the caller
  // gives the row its appearance instead of the kind's.
  std::unique_ptr<CItemGroupItem> CreateGroupItem(unsigned long kind, const wxString& guid, bool dress = true);
  // Null when there is no separator image.
  std::unique_ptr<CItemGroupItem> CreateGroupSeparator();
  // The kind's own looks for this build, made once per kind.
  CSharedAppearance KindLooks(unsigned long kind);
  // The looks as a set the rows of this build share: an equal set made
  // earlier in the build when there is one.
  CSharedAppearance ShareLooks(COwnedAppearanceItems looks);
  // The subclass appends the row's component too.
  void AddGroupItem(std::unique_ptr<CItemGroupItem> row);
  void ClearExistingGroups();

  // ---- Rows taken over from the last build ----
  // For a subclass that can tell which rows of its last build the new one
  // would make the same (what they show did not change): in place of
  // ResetGroups, which files the last build's rows under their keys, the
  // rows with a GUID are held by their index in the last build, as rows or
  // as models, until EndKeepingRows; rows without one are filed as
  // ResetGroups files them. A held row taken over keeps what its layout
  // fitted; its place is laid out again.
  void ResetGroupsKeepingRows();
  // Whether the held row at `index` is there still, of the kind and depth,
  // and shows the text and date.
  bool HeldRowShows(size_t index, unsigned long kind, int depth, const wxString& text,
                    const wxDateTime& date) const;
  // The same of the row at `index` of the last build while it is still
  // shown: a subclass may tell ahead of its next build which rows it will
  // take over.
  bool RowShows(size_t index, unsigned long kind, int depth, const wxString& text, const wxDateTime& date) const;
  // Adds the held row as the next row with the value, as AddGroupItem adds
  // a row; the caller appends its component.
  void AddHeldRow(size_t index, const wxVariant& value);
  // Files the held rows not taken over as ResetGroups would have, and
  // leaves the held models to FreeSpent.
  void EndKeepingRows();

  // The header text of a date for the window's settings; the format may
  // hold "%D", "%HF", "%HS", "%HE" besides ordinary date codes.
  static wxString CreateStringFromDate(wxDateTime date, CWindowContainer* window, wxString format);

  // The component of the row under a window point (null for none) and that
  // row's date.
  CalendarComponent* HitTest(const wxPoint& point, wxDateTime& date);
  // The first row whose text rectangle holds the point, or null.
  CItemGroupItem* HitTest(const wxPoint& point);
  // False for a row that a list of whole rows only cannot hold: it is
  // neither drawn nor handed the pointer.
  virtual bool HoldsWhole(const CItem& row) const;

  // The calendar store of the list's window; null in no window.
  CCalendarManager& GetCalendars() const;

  // ---- Rows made near the view ----
  // A long list keeps a row object only for the rows within a view's height
  // of what its last draw showed; the others are released after that draw,
  // and the list keeps what they are (their model) and where they lie. Its
  // plain rows past the first few are kept as models from their build on:
  // the layout measures and places them on a scratch row. A released row is
  // null in m_Groups until it comes near the view again or is asked for by
  // index.
  // The row at an index (< m_Groups.size()), made again when released.
  CItemGroupItem* Row(size_t index);
  // What a row is, read from the row or its model without making it.
  const wxString& RowGuid(size_t index) const;
  int RowDepth(size_t index) const;
  // Where the row lies now, in the rows' space.
  wxRect RowRect(size_t index) const;
  // Makes the released rows within a view's height above or below `view`
  // (in the rows' space); with `release`, releases the rows farther away.
  // The rows down to there are fitted first.
  void PrepareRows(const wxRect& view, bool release);

  // ---- Rows fitted after the layout ----
  // A long list in a scrolling group, as its only or last item, lays out
  // the rows down to m_EagerHeight pixels below its top (and below what its
  // group shows) as any list does. Rows farther down whose text is not
  // surely one line get a size guessed from their text's length, and are
  // fitted after the layout: in slices from a timer, or at once where a
  // place or size down there is needed (the group showing or scrolling
  // there, a hit test, a row asked for by index). Each fitted row moves the
  // rows below it and the group's contents by what its guess was off; once
  // all are fitted the list is as a layout that fitted every row made it.
  // How far down the layout fits every row; -1: twice the tallest
  // display's height.
  int m_EagerHeight = -1;
  // Rows whose size is guessed.
  size_t EstimatedRows() const { return m_Estimated; }
  // Fits guessed rows in order for up to `budgetMs` milliseconds (0: no
  // limit); true when none is left.
  bool FitEstimatedRows(long budgetMs);
  // Fits the guessed rows that start above the layout y `bottom`, and those
  // up to the row at `index`.
  void FitRowsAbove(int bottom);
  void FitRowsThrough(size_t index);

  // Fields; the skin readers set several directly.
  CItemGroupItems m_GroupItems;  // templates by kind
  CItemGroupItems m_Groups;      // rows of the last build
  CComponentArray m_Components;  // per row; not owned, may be null
  CItemGroupMap m_ExistingGroups;
  // Off by default. When set, ResetGroups also keeps the rows it would
  // drop (separators aside): rows without a GUID and the second and later
  // rows of a GUID and kind, which CreateGroupItem hands out again per GUID
  // and kind in their order once the key's kept row is taken.
  bool m_KeepSpareRows = false;
  CItemGroupSpares m_SpareGroups;
  // With m_KeepSpareRows: the rows of the last build, in order. While a
  // build asks for rows in that same order they are handed out from here,
  // with no key made or looked up; the first request that differs files
  // the rest under their keys as ResetGroups files rows without it.
  CItemGroupItems m_LastRows;
  size_t m_LastRowsNext = 0;
  CAppearanceContainer m_Appearances;       // by row kind
  std::unique_ptr<CItemImage> m_Separator;  // null: no separator rows
  wxArrayInt m_SeparatorPadding;            // four
  int m_Indent = 10;                        // pixels per nesting level
  int m_MaxWidth = -1;                      // -1: none
  wxString m_EmptyText;                     // "empty.text"
  int m_RowsHeight = -1;                    // sum of the rows' text-area heights
  int m_RowsWidth = -1;  // the width the rows' texts were last fitted to
  // Builds so far: every subclass's Create ends in the base's. Tests read it
  // to tell a list that was built again from one that kept its rows.
  int m_Builds = 0;
  // The earliest time at which a row of the last build changes state (an
  // event ends, a task falls due); invalid when none will. The per-second
  // timer looks at no row before then.
  wxDateTime m_NextChange;
  // Set by a per-second timer that found a changed row within a minute of
  // its last redraw of all windows: until then its ticks look at no row.
  wxDateTime m_TimerHeldUntil;
  bool IsTimerHeld(const wxDateTime& now) const { return m_TimerHeldUntil.IsValid() && !(m_TimerHeldUntil < now); }
  // The rows' one-line bounds: rows out of view are laid out without their
  // texts being measured.
  CItemGroupTextBound m_TextBound;
  // The rows' looks as fitting reads them, during a layout of the rows only:
  // the skin may measure differently by the next.
  CItemGroupItem::LooksFits m_LooksFits;
  // Set by AddTooltips until ClearTooltips: rows under the pointer get
  // their tooltips made.
  bool m_RowTooltips = false;
  // Off by default: set by the lists whose rows may be many; a list that
  // reads its rows by index all the time leaves every row made.
  bool m_RowsOnDemand = false;
  // Set by a list that shares its window with items below it (the alarm
  // window's buttons): a row the list's own rectangle cannot hold whole is
  // neither drawn nor handed the pointer, so it never lies under them.
  bool m_WholeRowsOnly = false;

  // The earliest valid time that `watch` gives for a record, not earlier
  // than `from`; invalid when there is none.
  template <class Records, class Watch>
  static wxDateTime EarliestWatch(const Records& records, const wxDateTime& from, Watch watch)
  {
    wxDateTime earliest;
    for (const auto& record : records)
    {
      const wxDateTime time = watch(*record);
      if (time.IsValid() && !(time < from) && (!earliest.IsValid() || time < earliest))
        earliest = time;
    }
    return earliest;
  }

 protected:
  // A re-used row whose text stays keeps its fitted lines: measuring text
  // is the dearest part of a rebuild.
  static void SetRowText(CItemGroupItem& row, const wxString& text);
  // The same for a text the caller gives up: a changed one moves into the
  // row, as wxString has no move and a copy cost every new row a block.
  // `text` is left empty either way.
  static void TakeRowText(CItemGroupItem& row, wxString& text);

  // Frees what the last build left to be freed after it: at 100,000 items
  // its turn freed tens of thousands of blocks. Runs from a timer a turn
  // after the build (without an application, at the next build); a
  // subclass that leaves things of its own frees them here too.
  virtual void FreeSpent();
  void ScheduleFreeSpent();

  // The list's row kinds by key prefix, in the order they are tested; the
  // base list has none.
  virtual const std::vector<KindPrefix>& KindPrefixes() const;
  // The kind of the first prefix the key starts with (case ignored) and the
  // key after it; false when none matches.
  bool SplitKindKey(const wxString& key, unsigned long& kind, wxString& rest) const;

 private:
  // By row index, while any is released.
  CListRowModels m_RowModels;
  // The last build's rows and models held by ResetGroupsKeepingRows, by
  // their index then.
  CItemGroupItems m_HeldRows;
  CListRowModels m_HeldModels;
  // The held models of the last build, for FreeSpent.
  CListRowModels m_SpentModels;
  std::unique_ptr<wxTimer> m_SpentTimer;  // a ListTimer once made
  size_t m_Released = 0;
  // Moved by Translate since the rows were laid out.
  wxPoint m_RowsShift;
  wxSize m_RowsWindowSize;  // what the rows were initialised for
  bool m_StandardTooltips = false;
  void ReleaseRow(size_t index);
  // What a row is, moved from the row into `model` (its children too).
  void ModelFromRow(CItemGroupItem& row, CListRowModel& model);
  // A row with no children of its own, shown, of a kind with a template:
  // its layout needs no object of its own, and one scratch row of its kind
  // measures and places it.
  bool IsPlainRow(const CItemGroupItem& row) const;
  bool IsPlainModel(const CListRowModel& model) const;
  // Rows of a long list past the first few are kept as their models from
  // the build on, and their objects handed to the next rows of the kind.
  std::vector<std::unique_ptr<CItemGroupItem>> m_SpareRows;  // by kind
  // A spare row of the kind made to look as a new copy of the template, or
  // null when there is none.
  std::unique_ptr<CItemGroupItem> TakeSpareRow(unsigned long kind);
  // Two rows per kind that lay out the rows kept as models: a row and the
  // one before it may be of one kind.
  std::vector<std::unique_ptr<CItemGroupItem>> m_ScratchRows;
  CItemGroupItem& ScratchRow(unsigned long kind, size_t slot);
  // What the scratch row gets of its model's text: a copy; none, for a pass
  // that reads sizes and places only; or the model's own, lent until
  // ReturnScratchText. A long list's pass copied every text it read.
  enum class ScratchText
  {
    COPY,
    NONE,
    LEND
  };
  // The scratch row for the row at `index`, dressed as its model is.
  CItemGroupItem& LoadScratch(size_t index, ScratchText text = ScratchText::COPY);
  void ReturnScratchText(size_t index, CItemGroupItem& row) { row.m_Text.swap(m_RowModels[index].text); }
  // The row at an index as the layout sees it: the row, or the scratch row
  // that last laid out its model.
  CItem* LaidOutRow(size_t index);
  // The placement of a plain row whose x1 moves by `shift`, from its
  // kind's scratch row.
  CListRowPlacement CreatePlacement(unsigned long kind, int shift, bool first, bool reload);
  // Before a layout: released rows that are not plain are made again.
  void MakeUnplainRows();
  // A model that is not plain may have come since MakeUnplainRows last
  // looked: a row released, a held one taken over, a template changed.
  bool m_MayHoldUnplainModels = false;
  // A row's item id: its kind's template's, numbered by the kind. Made once
  // per kind and build: a long list asked for it row by row.
  const wxString& RowId(unsigned long kind) const;
  mutable std::vector<wxString> m_RowIds;  // by kind; empty: not made yet
  void RemakeRow(size_t index);
  // Before a layout that reads every row.
  void MakeAllRows();

  // Guessed rows, the first row at or after which any is, and the group
  // that asks this list to fit them (null while none is guessed).
  size_t m_Estimated = 0;
  size_t m_FitFrom = 0;
  bool m_FitReady = false;  // the layout that guessed them is finished
  CItemGroupScroll* m_FitGroup = nullptr;
  // A timer that calls a method of the list.
  class ListTimer;
  std::unique_ptr<wxTimer> m_FitTimer;  // a ListTimer once made
  // The group the rows may be guessed in, or null: the list must be its
  // last item and as tall as its rows, so that a row fitted later moves
  // nothing but the rows below it and the group's contents.
  CItemGroupScroll* EstimatingGroup() const;
  int EagerHeight() const;
  // Fits guessed rows from m_FitFrom in order while they start above
  // `bottom` or lie at or before `last`, until `budgetMs` runs out (0: no
  // limit); moves the rows after them and tells the group.
  void FitEstimated(size_t last, int bottom, long budgetMs);
  // The height change of the guessed row at `index` fitted now.
  int FitModel(size_t index);
  // Moves a row's place down by `shift` (the layout's values and rect).
  void MoveRowDown(size_t index, int shift);
  int RowTop(size_t index) const;
  // Drops what the last layout left to fit.
  void ForgetEstimates();
  void ScheduleFitting();
  void OnFitTimer();

  // The looks of the current build (ResetGroups forgets them: the skin's
  // looks may change between builds). Shared sets by a hash of their
  // items' elements and colours.
  std::unordered_map<unsigned long, CSharedAppearance> m_KindLooks;
  std::unordered_multimap<size_t, CSharedAppearance> m_BuildLooks;
  // Files rows[from...] under their keys for re-use, dropping those that
  // cannot be re-used, and empties `rows`.
  void FileRows(CItemGroupItems& rows, size_t from);
  // The next row of the last build when it has the kind and GUID; else files
  // what is left of them and returns null.
  std::unique_ptr<CItemGroupItem> TakeLastRow(unsigned long kind, const wxString& guid);

  // Every visible row gets the event, none stops it; a handled result marks
  // the layer dirty.
  eEventResult ForwardToRows(wxMouseEvent& event, eEventResult (CItem::*handler)(wxMouseEvent&));
};
