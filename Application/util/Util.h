// CUtil: the static helpers every subsystem shares. No instances, no state;
// failures come back as neutral results (false, 0, empty text, invalid bitmap)
// plus a log line where a user or skin author needs to know.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/buffer.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

struct lua_State;
class wxTopLevelWindow;
class wxWindow;

// Where an item anchors its content: one bit per point of a 3x3 grid
// (rows use bits 0-2, 4-6 and 8-10; 8 and 128 are unused).
// The keyword enums have a fixed type: numbers from skins and scripts reach
// them unchecked, and every int must be a value the keyword helpers can
// refuse.
enum eAlign : int
{
  ALIGN_TOP_LEFT = 1,
  ALIGN_TOP_CENTER = 2,
  ALIGN_TOP_RIGHT = 4,
  ALIGN_CENTER_LEFT = 16,
  ALIGN_CENTER = 32,
  ALIGN_CENTER_RIGHT = 64,
  ALIGN_BOTTOM_LEFT = 256,
  ALIGN_BOTTOM_CENTER = 512,
  ALIGN_BOTTOM_RIGHT = 1024
};

enum eScaling : int
{
  SCALING_NONE = 0,
  SCALING_STRETCH = 1,
  SCALING_UNIFORM = 2,
  SCALING_TILE = 3
};

enum eEffect : int
{
  EFFECT_NORMAL = 0,
  EFFECT_SHADOW = 1,
  EFFECT_BORDER = 2
};

// The skin window's "resize" property.
enum eResize
{
  RESIZE_VERTICAL = 0,
  RESIZE_HORIZONTAL = 1,
  RESIZE_BOTH = 2,
  RESIZE_NONE = 3
};

// Where a dialog was last shown, as the settings keep it per dialog.
struct DialogPlace
{
  wxPoint position{-1, -1};  // (-1, -1) when never saved
  wxSize size{-1, -1};       // (-1, -1) when never saved
  bool maximized = false;
};

// One call of a global script function, as written in a skin, on the command
// line or in a forwarded request. Whoever receives one on the heap owns it.
struct Action
{
  wxString name;
  wxArrayString arguments;         // as written, quotes removed
  wxArrayString runtimeArguments;  // filled by the owner just before running
};

class wxFSFile;

class CUtil
{
public:
  CUtil() = delete;

  // ---- Lists ----
  static wxString CreateInts(const wxArrayInt& values);
  // Empty parts read as 0 and stay in the list ("1,,3" -> 1, 0, 3).
  static wxArrayInt ParseInts(const wxString& text, wchar_t separator);
  static wxString CreateStrings(const wxArrayString& values);
  // Non-empty parts between any of the separator characters, untrimmed.
  static wxArrayString ParseStrings(const wxString& text, const wchar_t* separators);
  static wxString ConvertStringArray(const wxString& text);
  static bool FindFromList(const wxString& text, const wxArrayString& list);
  static int CaseInsensitiveCompare(wxString* a, wxString* b);

  // ---- Skin keywords (matched upper-cased, exactly, untrimmed) ----
  static wxString CreateAlign(eAlign value);
  static eAlign ParseAlign(wxString text);
  static wxString CreateScaling(eScaling value);
  static eScaling ParseScaling(wxString text);
  static wxString CreateEffect(eEffect value);
  static eEffect ParseEffect(wxString text);
  static int ParseResize(wxString text);

  // ---- Colours ("r,g,b,a"; missing parts 255, each part modulo 256) ----
  static wxString CreateColor(const wxColour& colour);
  static wxString CreateColor(const wxColour& colour, int alpha);
  static wxColour ParseColor(const wxString& text);
  // Opaque colour from the first three parts; the fourth part, whole, in alpha.
  static wxColour ParseColor(const wxString& text, int& alpha);

  // ---- Conversions ----
  // The one road by which 8-bit text enters the program: UTF-8 first, then
  // a single-byte decoding when the bytes are not UTF-8. Null gives "".
  static wxString ConvertString(const char* text);
  static double ToDouble(wxString text);
  // Leading decimal digits only; a sign or no digit gives the default.
  static long ToLong(wxString text, long defaultValue);
  static wxString EncodeForIni(const wxString& text);
  static wxString DecodeForIni(const wxString& text);
  static wxString EncodePath(const wxString& path);
  static int GetBitmapType(const wxString& fileName);
  static int GetFirstChar(wxString text);
  static void ParseShowMonth(wxString text, int& number, bool& absolute);
  // Text made safe to stand in HTML, inside a quoted attribute too.
  static wxString EscapeHtml(const wxString& text);
  // Lines of at most `width` characters; a width below 1 leaves the text as is.
  static wxString WrapText(const wxString& text, int width);
  // Characters per line of a setting's help text in the settings grids.
  static constexpr int c_HelpTextWidth = 80;
  static bool Compare(int a, int b, int tolerance);
  // The icon "icons/" + name of the resource archive; an invalid bitmap,
  // with a warning, when it cannot be read. GUI thread only.
  static wxBitmap ReadIcon(wxString name);
  // Opens "res/" + path inside the program's resource archive; null when it
  // cannot be read. The caller owns the file; `address` gets the location
  // for messages. GUI thread only.
  static wxFSFile* OpenResource(const wxString& path, wxString* address = nullptr);
  static bool Is64Bit();
  static wxString GetVersionNumber();

  // ---- Scaling, screen fitting, dialog placement, program facts ----
  // Between screen pixels of a skin window and the skin's own coordinates,
  // by the window's "WindowScale" (percent; 0 or less leaves the point as
  // it is); truncated toward zero.
  static wxPoint GetScaledPosition(wxPoint point, int scale, bool toSkin);
  static wxRect GetScaledRect(wxRect rect, int scale, bool toSkin);
  // Where the rectangle's top-left corner should go so that at least
  // minWidth x minHeight of it shows on a display. `keep`: the user's
  // "KeepOnScreen", or true where the rectangle must show whatever it says;
  // false leaves the rectangle where it is.
  static wxPoint MapRectangleToScreen(const wxRect& rect, int minWidth, int minHeight, bool keep);
  // The same over the given display rectangles, whatever the settings say.
  static wxPoint MapRectangleToDisplays(const wxRect& rect, int minWidth, int minHeight,
                                        const std::vector<wxRect>& displays);
  static wxPoint GetScreenOffset();
  // The top-left corner nearest to `wanted` at which a rectangle of `size`
  // lies wholly inside `area` and overlaps none of `taken` (rectangles that
  // only touch do not overlap). Of equally near corners the higher, then the
  // further left wins. False, with `spot` untouched, when no such place
  // exists or the size is empty.
  static bool FindFreeSpot(const wxSize& size, const wxRect& area, const std::vector<wxRect>& taken,
                           const wxPoint& wanted, wxPoint& spot);
  // `saved`: the dialog's place as the settings keep it. index: dialogs of
  // the same kind already open (each shifts by 20 px). `keepOnScreen`: the
  // user's "KeepOnScreen".
  static void PlaceDialog(wxTopLevelWindow* dialog, const DialogPlace& saved, int index, wxSize defaultSize,
                          bool centreOnly, bool keepOnScreen);
  // The dialog's place for the settings to keep, written into `place`: a
  // maximised dialog only marks it maximised and keeps the last normal
  // place. False, with `place` untouched, for no dialog or an iconised one.
  static bool SaveWindowPosition(const wxTopLevelWindow* dialog, DialogPlace& place);
  static wxString GetExecutablePath();
  // An empty text becomes "/".
  static void AddPathSeparator(wxString& path);
  // Up to and including the last "\" (else "/"); "" when there is none.
  static wxString ExtractPath(wxString path);

  // ---- Dates and times ----
  // Local time throughout; "now" and "today" come from CClock. A date that
  // stands for a whole day is held at the first instant of that local day:
  // midnight, or the end of a daylight-saving gap that swallows midnight.
  // Dates that are built or moved here lie in the years 1 to 9999.

  // Hour and minute from typed text ("930", "9:30", "1:05 p.m."); the
  // date, seconds and milliseconds stay. An invalid value stays invalid.
  static void ParseTime(wxDateTime& value, const wxString& text);
  // In `format`, the user's "TimeFormat" / "DateFormat" ("#" ignored); an
  // empty or "Default" format is "%#H:%M" / the locale's date. Empty for an
  // invalid value.
  static wxString FormatTime(const wxDateTime& value, const wxString& format);
  static wxString FormatDate(const wxDateTime& value, const wxString& format);
  // A strftime-style user format made safe for wxDateTime::Format; never
  // empty (an empty result becomes " ").
  static wxString EncodeDateString(const wxString& format);
  // The first date named in free text ("24.12.", "12/24", "tomorrow",
  // "fri"), at the start of its day. The value is left untouched when the
  // text names no date that exists.
  static void ParseDate(wxDateTime& value, const wxString& text);
  static wxDateTime& ResetTime(wxDateTime& value);
  // Moves by calendar days keeping the local time of day; a value at the
  // start of its day lands on the start of the target day. Days that do not
  // exist locally are passed over. Leaving the years 1 to 9999 makes the
  // value invalid; an invalid value stays invalid.
  static void AddDays(wxDateTime& value, int count);
  static void SubtractDays(wxDateTime& value, int count);
  // Gregorian day number of a date (1 January 1970 is 2440587); month 0-11.
  static int GetTruncatedJDN(unsigned short day, wxDateTime::Month month, int year);
  // Weekday 0 Sunday - 6 Saturday, checked against `weekendDays`, the bits
  // of the user's "WeekendDays" (bit 0 Sunday - bit 6 Saturday).
  static bool IsWeekend(int weekday, int weekendDays);
  // Also true for the second Saturday of a month when bit 7 is set.
  static bool IsWeekend(const wxDateTime& date, int weekendDays);

  // ---- Date words ----
  // Translated; month 1-12, weekday 0 Sunday - 6 Saturday; empty outside.
  static wxString GetMonthName(int month, bool shortName);
  static wxString GetWeekdayName(int weekday, bool shortName, bool firstLetter, bool translate);
  static wxString GetOrdinalNumber(int number);
  // "1 day 2 hours 5 minutes"; empty for a negative count.
  static wxString FormatMinutesToString(int minutes);
  // Replaces each countdown keyword ("[days=YYYY1224]", also weeks, months,
  // years) by its distance from `base`, without sign; an invalid base means
  // now. Other bracketed text stays as written.
  static wxString& ReplaceKeywords(wxString& text, wxDateTime base);
  // The date of a countdown keyword: "YYYYMMDD" (placeholders allowed) at
  // 12:00, or a 4-character year applied to `base`. Invalid for a date that
  // does not exist or a field that is no number; `base` (and a warning) for
  // a field out of range, `base` for other lengths.
  static wxDateTime ExtractDate(wxString text, const wxDateTime& base);

  // ---- Actions, links, window ids, hotkeys ----
  // A new Action (caller owns), or null for "" or a text that is not an action.
  static Action* ParseAction(const wxString& text);
  static wxString ActionToString(Action* action);
  static Action* CopyAction(Action* action);
  // The arguments as run-time arguments, for actions that no window fills in.
  static void FillRuntimeArguments(Action* action);
  static void SplitWindowID(const wxString& id, wxString& name, int* index);
  static int CompareWindowID(const wxString& a, const wxString& b);
  static wxString FixHotkeyString(const wxString& name);
  static void DumpLuaStack(lua_State* state);

  // ---- iCalendar properties ----
  // `kind` is libical's icalproperty_kind. Texts in components are UTF-8;
  // "set" always replaces every property of the kind. A null component reads
  // as one without properties and is never written. Date-valued properties
  // are read and written by CTimeConverter, which converts their times.
  // A new lower-case UUID text, 8-4-4-4-12.
  static wxString CreateGUID();
  static wxString GetGUID(icalcomponent* component);
  // SUMMARY (else DESCRIPTION, always cut to 100 characters); `menu` cuts to
  // 100 characters and doubles "&"; `clean` reduces link markup to labels.
  static wxString GetBriefText(icalcomponent* component, bool menu, bool clean);
  // The same from the component's first SUMMARY and first DESCRIPTION
  // (either may be null), found by the caller's own walk.
  static wxString GetBriefText(icalproperty* summary, icalproperty* description, bool menu, bool clean);
  // Reduces "[[target]]" and "[[target][label]]" to the target (keepTarget)
  // or the label, in place; links labelled with the translated "edit" vanish.
  static wxString& CleanText(wxString& text, bool keepTarget);
  static bool HasProperty(icalcomponent* component, int kind);
  static void GetAllProperties(icalcomponent* component, int kind, wxArrayString& texts);
  // False when there is no INTEGER value.
  static bool GetProperty(icalcomponent* component, int kind, int& value);
  // True when the property has a value; `text` is replaced only when that
  // value holds text.
  static bool GetProperty(icalcomponent* component, int kind, wxString& text);
  // One property's value as GetProperty reads it: false without a value;
  // `text` is replaced only when that value holds text.
  static bool GetPropertyText(icalproperty* property, wxString& text);
  // The whole first property as an iCalendar line.
  static bool GetPropertyAsString(icalcomponent* component, int kind, wxString& text);
  // An empty text only removes; the URL kind gets a URI value, others TEXT.
  static void SetProperty(icalcomponent* component, int kind, const wxString& text);
  // A null pointer only removes.
  static void SetProperty(icalcomponent* component, int kind, const int* value);
  // One TEXT property per non-empty entry.
  static void SetProperty(icalcomponent* component, int kind, const wxArrayString& texts);
  static void RemoveProperty(icalcomponent* component, int kind);
  // X-names compare exactly, with case. The property stays the component's.
  static icalproperty* GetFirstXProperty(icalcomponent* component, const wxString& name);
  static void RemoveXProperty(icalcomponent* component, const wxString& name);
  // Always leaves exactly one property of the name, also for an empty text.
  static void SetXProperty(icalcomponent* component, const wxString& name, const wxString& text);
  // One more property of the name beside any there are; the text is stored
  // as UTF-8.
  static void AddXProperty(icalcomponent* component, const wxString& name, const wxString& text);
  // The first property of the name takes the text where it stands, so a
  // written file keeps its order; without one, one is added.
  static void UpdateXProperty(icalcomponent* component, const wxString& name, const wxString& text);
  // The text of the first property of the name (any value kind; others than
  // text in their iCalendar notation), decoded as ConvertString does; empty
  // when there is none.
  static wxString GetXProperty(icalcomponent* component, const wxString& name);
  // "X-PLUMETRA-READONLY" is "1"; unless `quiet`, warns the user on `parent`.
  static bool IsReadOnly(icalcomponent* component, wxWindow* parent, bool quiet);
  // Moves DTSTART and DTEND (events) or DUE (tasks) of non-all-day components
  // and turns plain BYDAY weekdays of the rule along with them.
  static void AddTimeOffset(icalcomponent* component, int minutes);
  // zlib-compressed iCalendar text in Base64, for debug log lines.
  static wxString ComponentAsCompressedText(icalcomponent* component);
  static void DumpEvent(icalcomponent* component);

  // ---- Stored secrets ----
  // The 4 bytes of "randomseed" in the configuration directory; empty when
  // it is missing, unreadable or short.
  static wxMemoryBuffer GetRandomSeed();
  // Writes a new seed (owner-only file) and returns it; empty on failure.
  static wxMemoryBuffer CreateRandomSeed();
  // Base64 (standard alphabet, "=" padding, no line breaks).
  static wxString BufferToString(const wxMemoryBuffer& buffer);
  // See CBase64::Decode for which texts decode; an invalid one gives nothing.
  static wxMemoryBuffer StringToBuffer(const wxString& text);
};
