// CItemListGeneral: a list whose rows a skin script fills through its keys
// ("list.N.text" and so on): headers, items and separators with links,
// progress bars and tooltips. Owned by its window; GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "lists/ItemList.h"
#include "windows/ItemImage.h"

// One row as a script set it.
struct GeneralListRecord
{
  int m_Type = 0;  // 1 header, 2 separator, any other an item
  wxString m_Text;
  wxString m_Link;
  int m_Progress = 0;  // percent; a bar only above 0
  wxString m_TooltipHeader;
  wxString m_TooltipText;
};

class CItemListGeneral : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 3
  };
  // Row kinds: template slots and appearance indexes.
  enum eRowKind
  {
    ROW_HEADER = 0,
    ROW_ITEM = 1,
    ROW_EMPTY = 2
  };
  // Row numbers above this are refused: a script's typo must not grow the
  // list by millions of records.
  static const long c_MaxRows = 10000;

  CItemListGeneral(CSkin* skin, CWindowContainer* window);
  // Copies the records, the progress bar image and the multiline flag.
  explicit CItemListGeneral(const CItemListGeneral* other);
  ~CItemListGeneral() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds a row per record (or the empty row), then lays them out.
  void Create(bool reload) override;
  void AddTooltips() override;
  // The rows with each record's progress bar between row and text.
  wxRect Draw(wxImage& target, bool all) override;
  // Nothing; the rows get no double-click.
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  // The progress bar image moves with the list.
  void SetWindow(CWindowContainer* window) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Replaces the previous one.
  void SetProgressImage(std::unique_ptr<CItemImage> image);
  // The bar's width for a percentage of the laid-out width: truncated,
  // wider than the image above 100 %, kept within the range of int.
  static int ProgressWidth(int width, int progress);

  bool m_Multiline = false;  // "multiline"
  std::unique_ptr<CItemImage> m_ProgressImage;
  std::vector<GeneralListRecord> m_Records;

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;

 private:
  void MarkDirty();
  // "list.N.name" on record N; `set` false reads the field into `value`.
  void SetField(const wxString& key, const wxArrayString& parts, const wxString& value);
  wxString GetField(const wxString& key, const wxArrayString& parts);
};
