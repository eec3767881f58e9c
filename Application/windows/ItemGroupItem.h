// CItemGroupItem: one row of a list: an event, task, alarm, calendar,
// header, empty-list notice or separator. The list keeps one template per
// row kind and fills duplicates with text, date, appearance and a link
// button; the row measures and draws its text over its child items. Owned
// by its list; GUI thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include <wx/datetime.h>
#include <wx/variant.h>

#include "skin/AppearanceItem.h"
#include "skin/FittedText.h"
#include "windows/ItemGroup.h"
#include "windows/ItemGroupTextBound.h"

class CItemImage;
class IElementTextable;

// A row's looks, shared by the rows of a list that look alike: a copy per
// row was most of what a long list kept. Never changed once made: a row
// given other looks gets another set.
using CSharedAppearance = std::shared_ptr<const COwnedAppearanceItems>;

class CItemGroupItem : public CItemGroup
{
 public:
  // What fitting a row's text takes from its looks alone: the text layer's
  // element, paddings and indent, the images before the text and how the
  // element measures now.
  struct LooksFit
  {
    IElementTextable* element = nullptr;
    int firstOffset = 0;
    int padLeft = 0;
    int padRight = 0;
    int indent = 0;
    wxSize sample;  // the element's size of a fixed sample text
    int lineHeight = 0;

    bool operator==(const LooksFit& other) const;
  };
  // What rows that look alike share in one layout pass: their text layer,
  // found once, and what fitting takes from their looks, measured once.
  struct PassLooks
  {
    CSharedAppearance looks;  // held: its address keys the pass's table
    AppearanceItem* textLayer = nullptr;
    bool measured = false;
    LooksFit fit;
  };
  // Held by a list for one layout pass of its rows, by their shared looks;
  // cleared before and after the pass, so that nothing in it outlives a
  // change of the skin, the settings or the looks.
  using LooksFits = std::unordered_map<const COwnedAppearanceItems*, PassLooks>;

  // kind: the row-kind index of the list that makes the row.
  CItemGroupItem(CSkin* skin, CWindowContainer* window, unsigned long kind);
  // Deep copy; the date of the copy is invalid until SetDate.
  explicit CItemGroupItem(const CItemGroupItem* other);
  // Deletes the separator, the fitted lines and the links; the looks go
  // with their last row.
  ~CItemGroupItem() override;

  std::unique_ptr<CItem> Duplicate() override;
  void Create(bool reload) override;
  int CalculateX(int windowWidth, CItem* previous) override;
  int CalculateY(int windowHeight, CItem* previous) override;
  void Initialize(const wxSize& windowSize) override;
  void Translate(const wxPoint& offset) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  // As the owning list converts: rows share the list's coordinate space,
  // and a row's parent is the group that holds its list (null for a list
  // placed directly in a window).
  wxPoint ConvertToWindow(wxPoint point) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Forgets the fitted lines and links, so the row is measured again.
  void SetText(const wxString& text);
  // Also hands the date to every clock child.
  void SetDate(const wxDateTime& date);
  // Replaces the row's appearance with the given items, a set of the row's
  // own until the row is duplicated.
  void SetAppearance(COwnedAppearanceItems items);
  // Wears a set other rows may wear too; null is no looks.
  void SetAppearance(CSharedAppearance looks);
  // The row's looks, in layer order (empty for none).
  const COwnedAppearanceItems& Appearance() const;
  // The set itself, for a list that hands it to its next row.
  const CSharedAppearance& SharedAppearance() const { return m_Appearance; }
  void SetSeparator(std::unique_ptr<CItemImage> separator);
  // A globe button opening the link; "" removes it. The flag is not used.
  void AddLinkButton(wxString link, bool flag);
  wxSize CalculateItemSize(int width);
  // Fits the text now when the layout took its size from the bound alone.
  void EnsureFitted();
  // A row made again with the size its layout gave it: its text is fitted
  // to `width` when first drawn or measured.
  void DeferFitting(int width);
  // The text layer, or null.
  AppearanceItem* FindTextAppearance();
  wxRect GetTextRect();
  int GetHorizontalPadding();
  int GetVerticalPadding();
  int GetTextAreaHeight();
  int GetTextAreaWidth();
  // Returns the rectangle the text took.
  wxRect DrawItemText(wxImage& target);
  wxRect DrawItem(const wxString& text, wxImage& target, AppearanceItem* layer, int unused);

  bool m_Multiline = true;  // false: fitted to one line
  wxString m_GUID;          // UID of the row's component
  wxString m_Text;
  std::unique_ptr<FittedText> m_FittedText;
  CLinkArray m_Links;
  int m_ItemWidth = 0;                 // 0: not measured yet
  int m_ItemHeight = 0;
  std::unique_ptr<CItemImage> m_Separator;  // set: a separator row
  wxDateTime m_Date;
  wxVariant m_Value;   // attached and read back by the list
  int m_LinkRoom = 0;  // 16 while the link button exists
  unsigned long m_Kind;
  int m_Depth = 0;  // nesting of sub-tasks
  // Set by the list that holds the row, null elsewhere: a text that surely
  // takes one line is laid out from the bound's size and fitted only when
  // drawn (EnsureFitted); the line's height, and so the layout, is the same.
  CItemGroupTextBound* m_TextBound = nullptr;
  // Set by the list that holds the row while it lays its rows out, null
  // otherwise.
  LooksFits* m_LooksFits = nullptr;
  // Set by the list for a row laid out far below anything a window shows:
  // a text the bound cannot tell gets a size guessed from its length in
  // place of being fitted, and m_SizeEstimated is set. The list fits it
  // later, before the row is shown or its place is read.
  bool m_MayEstimate = false;
  bool m_SizeEstimated = false;

 private:
  CSharedAppearance m_Appearance;  // null: none
  // What the fitted lines were fitted for. A row kept between builds keeps
  // its lines while its text stays, until one of these changes: the room,
  // the font (its element, or how that element now measures), the
  // wrapping, the indent or the images before the text.
  struct FitKey
  {
    LooksFit looks;
    int room = 0;
    int maxLines = 0;

    bool operator==(const FitKey& other) const;
  };
  FitKey CurrentFitKey(int width);
  LooksFit MeasureLooks();
  // This row's looks in the pass's table (m_LooksFits set), made on first
  // use.
  PassLooks& LooksInPass();
  // The text layer looked up in the skin by element name.
  AppearanceItem* LookUpTextAppearance();
  FitKey m_Fitted;
  // The text's size from the bound for this key and width, with the fitting
  // left for later; false when the bound cannot tell.
  bool BoundItemSize(const FitKey& key, int width, wxSize& size);
  // The same from the size the bound kept when this text was last fitted
  // with this key; false when none is kept.
  bool KeptItemSize(const FitKey& key, int width, wxSize& size);
  // A guess of the text's size from its length and the font's sample; the
  // fitting is left for later. False when the row has no text to guess.
  bool EstimateItemSize(const FitKey& key, int width, wxSize& size);
  CItemGroupTextBound::Fit TextFit(const FitKey& key) const;
  // While set, m_FittedText is not made yet: EnsureFitted fits the text to
  // this width.
  bool m_FitDeferred = false;
  int m_DeferredWidth = 0;

  // The link under a point of the row's space, or null.
  LinkItem* LinkAt(const wxPoint& point);
  void SetCursor(const wxStockCursor& cursor);
};
