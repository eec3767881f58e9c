// CAppearanceContainer: appearance lists by index. A skin holds one for its
// category appearances, addressed by category name; the calendar, schedule
// and list items hold one each for their parts, addressed by their own part
// numbers. The container owns every list and every item in it. GUI thread
// only.
#pragma once

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "skin/AppearanceItem.h"

class CalendarComponent;
class CConfig;

// Name -> index; names compare exactly, with case.
using CAppearanceIndexMap = std::unordered_map<wxString, int, wxStringHash, wxStringEqual>;

class CAppearanceContainer
{
 public:
  // `settings`: whose "VisualCategoryMode" the category looks follow; a
  // skin hands its own to its category container. Null for the containers
  // of the items' parts, which hold no categories (mode 0).
  explicit CAppearanceContainer(const CConfig* settings = nullptr);
  ~CAppearanceContainer();

  CAppearanceContainer(const CAppearanceContainer&) = delete;
  // Deep copy: the two containers share no item afterwards. Each keeps its
  // own settings.
  CAppearanceContainer& operator=(const CAppearanceContainer& other);

  // The index of a name; an unknown name gets the next number with create
  // set, else -1.
  int GetStringIndex(const wxString& name, bool create);

  // Storing: the container takes the items; the list object handed in stays
  // the caller's and is not changed.
  void AddAppearanceItem(unsigned long index, AppearanceItem* item);
  void AddAppearanceItem(const wxString& name, AppearanceItem* item);
  void AddAppearanceItems(unsigned long index, CAppearanceItemArray& items);
  void AddAppearanceItems(const wxString& name, CAppearanceItemArray& items);
  void OverwriteAppearanceItems(const wxString& name, CAppearanceItemArray& items);
  // Deletes the items of one list; the list and its name stay.
  void RemoveAppearanceItems(unsigned long index);

  // Querying: the lists returned borrow the container's items and hold only
  // visible ones.
  bool HasAppearance(unsigned long index);
  bool HasAppearance(const wxString& name);
  CAppearanceItemArray GetAppearances(unsigned long index);
  CAppearanceItemArray GetAppearances(const wxString& name);

  // One field of the single item at an index, by the appearance keys. Set
  // refuses when the index holds more than one item; Get answers "" for no
  // item or an unknown key.
  void Set(unsigned long index, const wxString& key, const wxString& value);
  wxString Get(unsigned long index, const wxString& key);

  // Combining. The result holds copies of the items. Either list may be
  // null; a mask of -1 lets every target through.
  static COwnedAppearanceItems CombineAppearances(const CAppearanceItemArray* first,
                                                  const CAppearanceItemArray* second, int mask);
  // Merges a copy of one item into the list by the exclusive-layer rule.
  static void CombineAppearance(COwnedAppearanceItems& target, const AppearanceItem* item, int mask);

  // Category appearances (on a skin's container). Results hold copies,
  // except FindCategory and FilterForWindow, which borrow.
  COwnedAppearanceItems CreateCategoryAppearance(CalendarComponent* component, int place, const wxString& window);
  // The same before AdjustPriorities: what the record's categories and its
  // calendars' visual categories alone decide.
  COwnedAppearanceItems CreateCategoryLooks(CalendarComponent* component, int place, const wxString& window);
  bool GetVisualCategory(CalendarComponent* component, COwnedAppearanceItems& result, int place,
                         const wxString& window);
  bool GetCategory(CalendarComponent* component, COwnedAppearanceItems& result, int place,
                   const wxString& window);
  CAppearanceItemArray FindCategory(const wxString& name);
  // Moves the items that apply to the window and place out of the list.
  static CAppearanceItemArray FilterForWindow(CAppearanceItemArray& items, const wxString& window, int place);
  static void AdjustPriorities(CalendarComponent* component, COwnedAppearanceItems& items);
  // What AdjustPriorities adds to every priority of a record's looks.
  static int PriorityBonus(CalendarComponent* component);
  // Adds `bonus` to every priority, held within the range of an int.
  static void AddToPriorities(COwnedAppearanceItems& items, int bonus);
  // Every name of the index, in the order the names were first used.
  wxArrayString GetAllCategoryNames();
  // The visual category mode CreateCategoryAppearance follows (the user's
  // "VisualCategoryMode"; 0 without settings).
  int CategoryMode() const;

  // Changes with every change made through this container's calls (its
  // names, lists or an item's value); no two containers, nor one container
  // at two different states, share a revision. Items changed through a
  // borrowed pointer are not noticed.
  unsigned long long Revision() const { return m_Revision; }

 private:
  COwnedAppearanceItems* GetList(unsigned long index);
  COwnedAppearanceItems& GrowTo(unsigned long index);
  // The single item Set and Get act on; null otherwise (logged when the list
  // holds none or several).
  AppearanceItem* GetSingleItem(unsigned long index, bool forSet);
  // Merges the items of one category into `result`; false when the skin has
  // none under that name.
  bool MergeCategory(const wxString& name, COwnedAppearanceItems& result, int place, const wxString& window);
  void Touch();

  const CConfig* m_Settings;
  CAppearanceIndexMap m_Index;
  wxArrayString m_Names;                       // index -> name, for walks in a fixed order
  std::vector<COwnedAppearanceItems> m_Lists;  // index -> items
  unsigned long long m_Revision = 0;
};

// Sort order of combined lists: by layer, then by priority, both ascending.
int SortByLayer(AppearanceItem** first, AppearanceItem** second);
