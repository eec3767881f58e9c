// CUtil: the static helpers every subsystem shares. No instances, no state;
// failures come back as neutral results (false, 0, empty text, invalid bitmap)
// plus a log line where a user or skin author needs to know.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/string.h>

struct lua_State;
struct LinkItem;

// Where an item anchors its content: one bit per point of a 3x3 grid
// (rows use bits 0-2, 4-6 and 8-10; 8 and 128 are unused).
enum eAlign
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

enum eScaling
{
  SCALING_NONE = 0,
  SCALING_STRETCH = 1,
  SCALING_UNIFORM = 2,
  SCALING_TILE = 3
};

enum eEffect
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

// One call of a global script function, as written in a skin, on the command
// line or in a forwarded request. Whoever receives one on the heap owns it.
struct Action
{
  wxString name;
  wxArrayString arguments;         // as written, quotes removed
  wxArrayString runtimeArguments;  // filled by the owner just before running
};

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
  // Lines of at most `width` characters; a width below 1 leaves the text as is.
  static wxString WrapText(const wxString& text, int width);
  static bool Compare(int a, int b, int tolerance);
  static wxBitmap ReadIcon(wxString name);
  static bool Is64Bit();
  static wxString GetVersionNumber();

  // ---- Actions, links, window ids, hotkeys ----
  // A new Action (caller owns), or null for "" or a text that is not an action.
  static Action* ParseAction(const wxString& text);
  static wxString ActionToString(Action* action);
  static Action* CopyAction(Action* action);
  // The arguments as run-time arguments, for actions that no window fills in.
  static void FillRuntimeArguments(Action* action);
  static void ExecuteLink(LinkItem* link);
  static void SplitWindowID(const wxString& id, wxString& name, int* index);
  static int CompareWindowID(const wxString& a, const wxString& b);
  static wxString FixHotkeyString(const wxString& name);
  static void DumpLuaStack(lua_State* state);
};
