// CManagerSortKeys: what the manager list's sorts compare, prepared once per
// row set so that a sort compares numbers instead of building keys from the
// rows: dates as numbers, the summary and UID folded to lower case into one
// buffer each, and each key, at its first sort, as ranks (the rows' places
// in key-then-tie-break order), so that later sorts by it, either way,
// compare integers. The order is
// CManagerRowOrder's. Made by whoever holds the rows, which it reads but
// does not own and which must stay unchanged while it lives. Not
// thread-safe; any one thread, but for an Ahead's Work, which may run on
// another beside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "model/ManagerRow.h"
#include "model/ManagerRowOrder.h"

class CManagerSortKeys
{
 public:
  // Reads m_Parent (for the sub-task tree) and the dates, summary and UID
  // of every row now; the other texts at the first sort that needs them.
  explicit CManagerSortKeys(CListBoxComponentArray rows);
  ~CManagerSortKeys();

  size_t GetCount() const { return m_Data->rows.size(); }
  // Places in the rows handed over, in list order under `sortColumn`
  // (CManagerRowOrder::Sort). `dateFormat` serves the status texts.
  std::vector<size_t> Order(int sortColumn, const wxString& dateFormat);
  // CManagerRowOrder::Compare of the rows at places a and b.
  int Compare(size_t a, size_t b, int sortColumn, const wxString& dateFormat);

  // Ranks worked out away from the thread that sorts (below).
  class Ahead;
  // For the keys not ranked yet: with `wholeRows`, every key, the status
  // texts in `dateFormat`; otherwise those read with the rows (the times
  // and the summary). Null when there are none.
  std::unique_ptr<Ahead> MakeAhead(bool wholeRows, const wxString& dateFormat) const;
  // Takes the ranks `ahead` worked out for keys not ranked yet, when it
  // was made by these keys; an Ahead of other keys (of rows since
  // replaced) is left unused. False when nothing was taken.
  bool Adopt(Ahead& ahead);

 private:
  // Texts folded to lower case, one after another in one buffer.
  struct FoldedTexts
  {
    std::wstring buffer;
    std::vector<uint32_t> ends;  // where each row's text ends in `buffer`
    std::wstring_view At(size_t place) const;
    void Add(const wxString& text);
  };
  // A key's order: `position` is the row's place when the rows are sorted
  // ascending by the key and its tie-breaks; `rank` counts the distinct
  // key values before it.
  struct KeyRanks
  {
    std::vector<uint32_t> position;
    std::vector<uint32_t> rank;
  };
  struct Data
  {
    CListBoxComponentArray rows;
    std::vector<size_t> parent;  // a place, or the row count for a top-level row
    // Milliseconds since the epoch, INT64_MIN for none; the start key is
    // the end for a row without start.
    std::vector<int64_t> startKey, endKey;
    FoldedTexts summaries, guids;
  };

 public:
  // Ranks worked out ahead so that no first sort waits for them. Made by
  // MakeAhead on the keys' thread; Work runs on any thread, once; the
  // result goes back through Adopt on the keys' thread. It holds the keys'
  // own texts, so the keys may go meanwhile. Unless made for whole rows
  // it reads no row; made for them, it reads the rows' texts beside the
  // keys' thread reading them too, and the rows must stay, unchanged,
  // until Work returns.
  class Ahead
  {
   public:
    ~Ahead();
    void Work();
    bool ReadsRows() const { return m_ReadsRows; }

   private:
    friend class CManagerSortKeys;
    Ahead(std::shared_ptr<const Data> data, const wxString& dateFormat);
    std::shared_ptr<const Data> m_Data;
    const wxString m_DateFormat;  // a copy of its own, for another thread
    bool m_ReadsRows = false;
    std::array<bool, MANAGER_SORT_STATUS + 1> m_Wanted{};  // not ranked when it was made
    std::array<std::unique_ptr<KeyRanks>, MANAGER_SORT_STATUS + 1> m_Ranks;
  };

 private:
  void PrepareFor(eManagerSortKey key, const wxString& dateFormat);
  const KeyRanks& Ranks(eManagerSortKey key);
  // Ranks of a date key: by date, undated last, ties by summary then UID.
  static std::unique_ptr<KeyRanks> DateRanks(const Data& data, eManagerSortKey key);
  static std::unique_ptr<KeyRanks> TextRanks(const Data& data, const FoldedTexts& texts);
  // Ranks of any key but the dates.
  static std::unique_ptr<KeyRanks> ColumnRanks(const Data& data, eManagerSortKey key, const wxString& dateFormat);
  static int CompareDates(const Data& data, size_t a, size_t b, eManagerSortKey key, bool descending);

  // Read from the rows when the keys are made and never changed after:
  // an Ahead shares it.
  std::shared_ptr<const Data> m_Data;
  std::array<std::unique_ptr<KeyRanks>, MANAGER_SORT_STATUS + 1> m_Ranks;
  wxString m_StatusFormat;  // the date format the status ranks were made with
};
