// CItem: abstract base of every skin item (images, buttons, texts, clocks,
// month and year names, edit boxes, groups, and the calendar, schedule and
// list items). It carries the placement written in the skin, the laid-out
// rectangle, the draw layer, the tooltips, and the virtual operations through
// which the window lays items out, draws them, routes input to them and
// reads and writes their properties. Owned by its window or group; GUI
// thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "util/Util.h"
#include "config/WindowSettings.h"
#include "model/CalendarObserver.h"
#include "model/ComponentFilter.h"
#include "skin/FittedText.h"
#include "skin/ViewContext.h"
#include "windows/WindowTypes.h"

class wxMenu;
class CSkin;
class CWindowContainer;
class CWindowTooltip;
class CItemGroup;
class IElementTextable;
struct AppearanceItem;

// The answer of an item's event handler, ordered by strength; combined over
// items by taking the larger value.
enum eEventResult
{
  EVENT_NOT_HANDLED = 0,  // a left press then starts a window move or resize
  EVENT_HANDLED = 1,
  EVENT_HANDLED_QUIET = 2,   // also handled, no redraw
  EVENT_REDRAW_DIRTY = 3,    // redraw the window's dirty layers
  EVENT_REDRAW_CHANGED = 4,  // as 3
  EVENT_REDRAW_WINDOW = 5,   // redraw all layers of the window
  EVENT_REDRAW_MONTH = 6,    // redraw the windows that follow the displayed month
  EVENT_REDRAW_ALL = 7       // redraw all windows
};

class CItem
{
 public:
  // Indexes of the six coordinate slots.
  enum eCoordinate
  {
    COORD_X1 = 0,
    COORD_Y1,
    COORD_X2,
    COORD_Y2,
    COORD_W,
    COORD_H,
    COORD_COUNT
  };

  // Smart-hide answers.
  enum
  {
    SMART_HIDE_NO_OPINION = 0,
    SMART_HIDE_NOTHING_TO_SHOW = 1,
    SMART_HIDE_SOMETHING_TO_SHOW = 2
  };

  CItem(CSkin* skin, CWindowContainer* window);
  // A copy of the other item with a new instance key; no tooltips.
  explicit CItem(const CItem* other);
  // Clears the tooltips first.
  virtual ~CItem();

  CItem(const CItem&) = delete;
  // Copies everything but the tooltip list.
  CItem& operator=(const CItem& other);

  // ---- Virtual operations, in the order every kind keeps ----
  // A new copy of the item (children and appearances included).
  virtual std::unique_ptr<CItem> Duplicate() = 0;
  // Prepares a layout; reload derives the current texts from the raw ones.
  virtual void Create(bool reload);
  virtual int CalculateWidth();
  virtual int CalculateHeight();
  // windowWidth is -1 while the window's width is still unknown; previous is
  // the item before in the window (null for the first).
  virtual int CalculateX(int windowWidth, CItem* previous);
  virtual int CalculateY(int windowHeight, CItem* previous);
  virtual void Initialize(const wxSize& windowSize);
  virtual void Translate(const wxPoint& offset);
  virtual void AddTooltips();
  virtual void ClearTooltips();
  // The tooltip window of the session the item's window belongs to, or null.
  CWindowTooltip* TooltipWindow() const;
  // The first tooltip area containing the point, or null; not owned.
  virtual TooltipClient* GetToolTip(const wxPoint& point);
  // Draws into the layer image; `all` on full redraws. Returns the
  // rectangle drawn.
  virtual wxRect Draw(wxImage& target, bool all) = 0;
  virtual eEventResult OnMouseMove(wxMouseEvent& event);
  virtual eEventResult OnLeftDown(wxMouseEvent& event);
  virtual eEventResult OnLeftUp(wxMouseEvent& event);
  virtual eEventResult OnLeftDoubleClick(wxMouseEvent& event);
  virtual eEventResult OnRightDown(wxMouseEvent& event);
  virtual eEventResult OnRightUp(wxMouseEvent& event);
  virtual eEventResult OnRightDoubleClick(wxMouseEvent& event);
  virtual eEventResult OnMiddleDown(wxMouseEvent& event);
  virtual eEventResult OnMiddleUp(wxMouseEvent& event);
  virtual eEventResult OnMiddleDoubleClick(wxMouseEvent& event);
  virtual eEventResult OnMouseWheel(wxMouseEvent& event);
  virtual eEventResult OnKeyUp(wxKeyEvent& event);
  virtual eEventResult OnKeyDown(wxKeyEvent& event);
  virtual eEventResult OnTimer();
  // A new menu (a CContextMenu) the caller owns, or null. The point is in
  // skin coordinates; an item may fill the title.
  virtual wxMenu* GetContextMenu(const wxPoint& point, wxString& title);
  virtual void SetWindow(CWindowContainer* window);
  virtual void SetLayer(DrawLayer* layer);
  virtual DrawLayer* GetLayer();
  // This item when the id matches exactly (case counts); groups search their
  // children. Null otherwise.
  virtual CItem* FindID(const wxString& id);
  virtual int GetSmartHideStatus();
  virtual void AddStandardTooltip();
  // A point relative to the parent group, in window coordinates.
  virtual wxPoint ConvertToWindow(wxPoint point);
  virtual bool RedrawOnMonthChange();
  // One step of the work the next Initialize and Draw would do, done ahead
  // of them by a redraw that spreads a window's work over turns of the event
  // loop; false when nothing was left to do (most items have nothing). What
  // was prepared is used only while what it was made from still holds.
  virtual bool PrepareBuildStep() { return false; }
  // The earliest time at which what the last Create and Initialize made goes
  // stale by the clock alone (a listed event ends, a task falls due, a time
  // marker moves); invalid when only a new day or a change of what the item
  // reads does. A redraw of every window for passing time lays a window out
  // again only once one of its items has passed this.
  virtual wxDateTime NextTimedChange() const;
  // Whether the store's `change` may leave stale what the last Create and
  // Initialize made: the item showed some of what changed. An item that
  // reads the store and cannot tell answers true, as the base does; one
  // that never reads it answers false.
  virtual bool ShowsChange(const CStoreChange& change) const;
  // Common keys: x1, y1, x2, y2, w, h, origin1, origin2, visible, extraarea
  // (any case). A handled key marks the draw layer dirty.
  virtual void Set(const wxString& key, const wxString& value);
  virtual wxString Get(const wxString& key);

  // ---- Plain members ----
  // Copies the current x1, y1, x2, y2 texts into the raw texts.
  void CopyToRaw();
  int EvaluateCoordinate(wxString text);
  // The window's substitutes and the skin variables replaced, then evaluated.
  wxString Recalculate(const wxString& text);

  static eEventResult CombineEventResult(eEventResult first, eEventResult second);
  // The displayed month moved by `offset` months; with `absolute`, offset is
  // a month number (1 = January) of the displayed year.
  wxDateTime GetDisplayDate(int offset, bool absolute) const;
  // The same for the month a host shows; invalid while it shows none.
  static wxDateTime DisplayDate(CWindowHost& host, int offset, bool absolute);
  // A text element's text size, or a bitmap element's frame size; 0 x 0
  // with a message for a missing or unsupported element.
  static wxSize GetElementSize(CSkin* skin, AppearanceItem* item, wxString text);

  // ---- Text fitting and drawing ----
  // Breaks the text into at most maxLines lines (0 = no limit) that fit
  // `width`; the chain replaces `first` (empty without an element) and links
  // found are appended to `links`. Returns (largest right edge, total
  // height).
  // `formatting` false leaves markers and links as plain text.
  // `wholeWords` never breaks a word across lines: a line whose first word
  // does not fit ends the text, shortened with the ellipsis; otherwise such
  // a word is cut where the line ends and goes on on the next line.
  static wxSize FitMultilineString(const wxString& text, int maxLines, IElementTextable* element, int width,
                                   int firstOffset, int indent, std::unique_ptr<FittedText>& first,
                                   CLinkArray& links, bool formatting, bool wholeWords = false);
  // Whether the settings allow text formatting (markers and links).
  bool TextFormatting() const;
  // Fits one logical line into x .. width; returns (x + line width, line
  // height) and leaves `piece` at the last piece of the visual line. A line
  // cut with the ellipsis (CTextShortening) drops the rest of the text.
  static wxSize FitString(FittedText*& piece, IElementTextable* element, int x, int width, bool wrap,
                          bool ellipsis, bool wholeWords = false);
  // Shortens `part` to a prefix of `whole` that fits `room`.
  static wxSize FindStringLength(wxString& whole, wxString& part, IElementTextable* element, int room);
  // The link under the point (relative to the text origin), or null.
  LinkItem* LinkHitTest(const wxPoint& point, FittedText* first);
  static wxRect DrawMultilineText(CSkin* skin, const FittedText* first, wxImage& target,
                                  IElementTextable* element, const wxRect& rect, AppearanceItem* item,
                                  bool clip);
  // Top-left corner of a box of `size` placed in `rect` by the alignment; a
  // rectangle of zero size is an anchor point.
  static wxPoint AlignCoords(eAlign align, const wxRect& rect, const wxSize& size);
  // Blends an image of the given size, unscaled, aligned in the rectangle.
  static wxRect DrawImage(wxImage& target, wxImage& image, eAlign align, const wxRect& rect, wxSize size,
                          bool clip);
  // Draws an image scaled into the rectangle; margins (left, top, right,
  // bottom) stay unscaled.
  static wxRect DrawImage(wxImage* image, eAlign align, eScaling scaling, wxArrayInt& margins,
                          wxImage& target, wxRect rect);

  // The context of the item's window; while the item is in no window (a
  // skin reader's template row), its skin's, which is the same program's.
  const ViewContext& Context() const;
  // The settings of the item's window; only for an item in a window.
  const CWindowSettings& Settings() const;
  // The calendars and categories the item's window shows; everything for an
  // item in no window.
  ComponentFilter WindowFilter() const;

  // ---- Fields; the skin readers set several directly ----
  CSkin* m_Skin;                   // not owned
  CWindowContainer* m_Window;      // not owned
  CItemGroup* m_Parent = nullptr;  // not owned; coordinates are relative to it
  DrawLayer* m_Layer = nullptr;    // not owned
  wxString m_ID;                   // as the skin gives it
  wxString m_InstanceKey;          // unique per instance in the process
  int m_UpdateInterval = -1;       // ms: -1 every midnight, 0 never, n every n ms
  bool m_Visible = true;
  int m_ZOrder = 0;
  int m_SmartHideStatus = SMART_HIDE_NO_OPINION;
  std::vector<std::unique_ptr<TooltipClient>> m_Tooltips;
  eAlign m_Origin1 = ALIGN_TOP_LEFT;       // origin of x1, y1
  eAlign m_Origin2 = ALIGN_TOP_LEFT;       // origin of x2, y2
  wxString m_Coordinates[COORD_COUNT];     // expressions the next Create evaluates
  wxString m_RawCoordinates[COORD_COUNT];  // as the skin wrote them
  wxRect m_Rect;                           // relative to the parent group's rectangle
  wxArrayInt m_ExtraArea;                  // always four: left, top, right, bottom
  int m_Values[COORD_COUNT] = {};          // solved coordinates
  int m_Offsets[COORD_COUNT] = {};         // evaluated expressions while solving
  unsigned char m_Given = 0;               // 0x01 x1 .. 0x20 h: has an expression
  unsigned char m_Relative = 0;            // 0x01 x1 .. 0x08 y2: relative to the previous item
  unsigned char m_OriginBits = 0;
  unsigned char m_Solved = 0;  // 0x01 x1 .. 0x08 y2: final for this layout

 private:
  // Parts of an origin along one axis, as kept in m_OriginBits.
  enum
  {
    ORIGIN_NEAR = 0,    // left or top
    ORIGIN_CENTRE = 1,
    ORIGIN_FAR = 2      // right or bottom
  };

  static unsigned char Bit(int coordinate) { return static_cast<unsigned char>(1 << coordinate); }
  // axis 0 horizontal, 1 vertical.
  static int OriginPart(eAlign align, int axis);
  // An index of m_Coordinates for "x1" .. "h" in any case, else wxNOT_FOUND.
  static int CoordinateOfKey(const wxString& key);
  bool IsGiven(int coordinate) const { return m_Given & Bit(coordinate); }
  bool IsSolved(int coordinate) const { return m_Solved & Bit(coordinate); }
  bool IsRelative(int coordinate) const { return m_Relative & Bit(coordinate); }
  // The far edge or the size derived from the other two; returns the size.
  int DeriveSize(int axis);
  // False while the window extent or the previous item leaves it open.
  bool SolveCoordinate(int coordinate, int windowExtent, const CItem* previous);
  int SolveAxis(int axis, int windowExtent, CItem* previous);
};
