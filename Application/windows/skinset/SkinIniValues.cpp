// The INI skin reader's conversions of the old value forms: alignment
// numbers, blue-green-red colours, font definitions, image names with frame
// counts, the generated tooltip bubble and the old bang commands; and the
// placement helpers every section parser shares.
#include "windows/skinset/SkinIni.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "config/Config.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "skin/SkinListItems.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/ItemGroupItem.h"

namespace
{
// A plain cast would wrap a value that does not fit: 5000000000 becomes 2147483647 here instead of
// an unrelated number.
int ClampToInt(long long value)
{
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The leading numbers of "%i/%i/..." as the C library reads them (decimal,
// "0x" hexadecimal, leading-0 octal); reading stops at the first field
// that is no number or is not followed by "/". Missing fields stay 0.
void ReadFontNumbers(const wxString& definition, int (&numbers)[13])
{
  // LoadFont passes an array it has not set and reads its fields however early the parsing stops,
  // so each one needs a value first.
  std::fill(std::begin(numbers), std::end(numbers), 0);
  const wchar_t* position = definition.wc_str();
  for (int& number : numbers)
  {
    wchar_t* end = nullptr;
    const long value = std::wcstol(position, &end, 0);
    // No digits were found, as at the face name. "-16/0/0/0/700/1/0/Face" fills the first seven
    // fields and stops at "Face".
    if (end == position)
      return;
    number = ClampToInt(value);
    // The number is stored before this test, so a last field without a slash still counts.
    if (*end != L'/')
      return;
    position = end + 1;
  }
}

// The toolkit's normal size in the skin's units (one pixel per point).
int DefaultFontSize()
{
  // With no display, or a reported resolution of 0, 96 is assumed, so the size below cannot come
  // out as 0 for that reason.
  int dpi = wxDisplay::GetCount() > 0 ? wxGetDisplayPPI().y : 0;
  if (dpi <= 0)
    dpi = 96;
  const int points = wxNORMAL_FONT->IsOk() ? wxNORMAL_FONT->GetPointSize() : 0;
  // 9 points at 96 per inch give 9 * 96 / 72 = 12, the same as the fallback.
  return points > 0 ? points * dpi / 72 : 12;
}

// Picture and mask are both drawn through this, so their outlines agree pixel for pixel. The
// caller sets the pen and brush first.
void DrawBubble(wxDC& dc, const wxPoint (&tail)[3])
{
  dc.DrawRoundedRectangle(0, 0, 50, 30, 10);
  dc.DrawPolygon(3, tail);
}

struct OldCommand
{
  // Compared as a whole word and without regard to case, so "!PlumetraShow" does not catch
  // "!PlumetraShowTodo" and the order of the table does not matter.
  const wchar_t* word;
  const wchar_t* function;
  const wchar_t* argument;  // null: none
};

// The window names are the INI skin's own windows.
const OldCommand c_Commands[] = {
    {L"!PlumetraShowCurrent", L"Global_ShowMonth", L"0"},
    {L"!PlumetraShow", L"Global_ShowWindow", nullptr},
    {L"!PlumetraHide", L"Global_HideWindow", nullptr},
    {L"!PlumetraToggle", L"Global_ToggleWindow", nullptr},
    {L"!PlumetraShowCalendar", L"Global_ShowWindow", L"Calendar"},
    {L"!PlumetraHideCalendar", L"Global_HideWindow", L"Calendar"},
    {L"!PlumetraToggleCalendar", L"Global_ToggleWindow", L"Calendar"},
    {L"!PlumetraShowEventList", L"Global_ShowWindow", L"Event List"},
    {L"!PlumetraHideEventList", L"Global_HideWindow", L"Event List"},
    {L"!PlumetraToggleEventList", L"Global_ToggleWindow", L"Event List"},
    {L"!PlumetraShowTodo", L"Global_ShowWindow", L"Todo List"},
    {L"!PlumetraHideTodo", L"Global_HideWindow", L"Todo List"},
    {L"!PlumetraToggleTodo", L"Global_ToggleWindow", L"Todo List"},
    {L"!PlumetraAbout", L"Global_ShowAboutDialog", nullptr},
    {L"!PlumetraEditTodo", L"Global_ShowTodoDialog", nullptr},
    {L"!PlumetraAddEvent", L"Global_ShowEventDialog", nullptr},
};
}  // namespace

// The number is a sum: 0 left, 1 right or 2 centre, plus 16 for the middle or 32 for the bottom.
// So 33 is 32 + 1, bottom right. 0 and numbers not listed give top left.
int CSkinIni::ConvertAlign(long number)
{
  switch (number)
  {
    case 1:
      return ALIGN_TOP_RIGHT;
    case 2:
      return ALIGN_TOP_CENTER;
    case 16:
      return ALIGN_CENTER_LEFT;
    case 17:
      return ALIGN_CENTER_RIGHT;
    case 18:
      return ALIGN_CENTER;
    case 32:
      return ALIGN_BOTTOM_LEFT;
    case 33:
      return ALIGN_BOTTOM_RIGHT;
    case 34:
      return ALIGN_BOTTOM_CENTER;
    default:
      return ALIGN_TOP_LEFT;
  }
}

wxColour CSkinIni::ParseColor(const wxString& value)
{
  // As "%X" reads it: blanks, a sign and "0x" may lead; a number too large
  // for the type keeps its lowest three bytes of the largest value.
  const unsigned long number = std::wcstoul(value.wc_str(), nullptr, 16);
  // The lowest byte is red: "FF8000" gives red 0, green 128 and blue 255. A text without
  // hexadecimal digits reads as 0, which is opaque black.
  return wxColour(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF, 255);
}

wxString CSkinIni::ParseColorString(const wxString& value)
{
  return CUtil::CreateColor(ParseColor(value));
}

// True means that a name was given and an element was added under the id; whether the file can be
// read is not checked here.
bool CSkinIni::LoadImage(wxString name, long count, long separation, const wxString& id)
{
  // A name made only of blanks counts as no name.
  name.Trim(true);
  if (name.empty())
    return false;
  // Image names are relative to the folder of the skin file.
  const wxString file = m_SkinFile.GetPath(wxPATH_GET_VOLUME) + L"/" + name;
  // Ten frames are taken as the digits 0 to 9 and become a bitmap font, which is how a "BITMAP"
  // clock gets its figures. Only this branch uses the separation.
  if (count == 10)
  {
    auto* font = new CElementBitmapFont(id, m_Context.settings);
    font->m_FileName = file;
    font->SetAlphabet(L"0123456789");
    font->m_Separation = ClampToInt(separation);
    AddElement(font, false);
    return true;
  }
  auto* bitmap = new CElementBitmap(id, m_Context.settings);
  bitmap->m_FileName = file;
  bitmap->m_FrameCount = ClampToInt(count);
  // A strip of 32 cells holds the days 1 to 31 after one unused cell.
  bitmap->m_IgnoreFirstFrame = count == 32;
  AddElement(bitmap, false);
  return true;
}

// The first field is the height, the fifth the weight, the sixth italic and the seventh underline;
// the face follows the last slash.
bool CSkinIni::LoadFont(const wxString& definition, const wxString& id)
{
  int numbers[13];
  ReadFontNumbers(definition, numbers);
  // Wider than the field it comes from, so that negating the lowest int and multiplying by 72
  // cannot overflow.
  long long height = numbers[0];
  const int weight = numbers[4];
  const int italic = numbers[5];
  const int underline = numbers[6];
  // A negative height is pixels at 96 per inch.
  if (height < 0)
    height = (-height * 72) / 96;
  const CConfig& config = m_Context.settings;
  const int scale = config.m_FontScale.Get(m_Name, wxString());
  // The scale is a percentage and fractions are dropped: a height of -16 becomes 12 points, and at
  // 150 percent 18; a height of 11 at 150 percent gives 16.
  int size = ClampToInt(static_cast<long long>(std::trunc(scale / 100.0 * static_cast<double>(height))));

  // Searched from the end, because the face is whatever follows the last slash. Without a slash
  // there is no face, and no element is added for the id.
  const int slash = definition.Find(L'/', true);
  if (slash == wxNOT_FOUND)
    return false;
  if (size <= 0)
  {
    // The toolkit cannot build a font of no size.
    CLog::WarningArgs(L"CSkinIni::LoadFont(): The font \"%s\" (\"%s\") has no usable height; the default size "
                      L"is used.",
                      id, definition);
    // The font scale is not applied to this size.
    size = DefaultFontSize();
  }

  auto* font = new CElementFont(id, m_Context.settings);
  font->m_Size = size;
  font->m_Family = wxFONTFAMILY_DEFAULT;
  font->m_Style = italic == 1 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL;
  // A missing weight is 0 and therefore light. 400 to 500 is normal, and 501 upwards, such as 700,
  // is bold.
  if (weight <= 399)
    font->m_Weight = wxFONTWEIGHT_LIGHT;
  else if (weight <= 500)
    font->m_Weight = wxFONTWEIGHT_NORMAL;
  else
    font->m_Weight = wxFONTWEIGHT_BOLD;
  font->m_Underlined = underline == 1;
  font->m_Face = definition.Mid(slash + 1);
  AddElement(font, false);
  return true;
}

// The bubble is drawn twice, once in its colours and once in white on black, and the second
// drawing becomes the alpha channel of the first.
void CSkinIni::CreateTooltipBackground(const wxString& id, const wxColour& colour)
{
  const wxPoint tail[3] = {wxPoint(10, 29), wxPoint(10, 39), wxPoint(20, 29)};
  // The tail again, one right and two up, in the bubble's colour: it covers
  // the outline between bubble and tail.
  const wxPoint joint[3] = {wxPoint(11, 27), wxPoint(11, 37), wxPoint(21, 27)};

  wxBitmap picture(50, 40);
  {
    // The inner block ends the device context before the bitmap is converted: a bitmap must not be
    // read while a wxMemoryDC still has it selected.
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(wxBrush(colour));
    DrawBubble(dc, tail);
    dc.SetPen(wxPen(colour, 1));
    dc.DrawPolygon(3, joint);
  }
  wxBitmap shape(50, 40);
  {
    wxMemoryDC dc(shape);
    // Black becomes alpha 0 and white 255, so what lies outside the bubble turns transparent.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    DrawBubble(dc, tail);
  }

  wxImage image = picture.ConvertToImage();
  const wxImage mask = shape.ConvertToImage();
  // SetAlpha needs an alpha channel to write to, and InitAlpha may be called only on an image that
  // has none.
  if (!image.HasAlpha())
    image.InitAlpha();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      image.SetAlpha(x, y, mask.GetRed(x, y));

  auto* element = new CElementBitmap(id, m_Context.settings);
  // Image 1 has the tail at the lower left, as drawn. 2 and 3 are mirrored one way each and 4 both
  // ways, which gives one picture for each corner.
  element->SetImage(new wxImage(image), 1);
  element->SetImage(new wxImage(CImageTools::Mirror(true, image)), 2);
  element->SetImage(new wxImage(CImageTools::Mirror(false, image)), 3);
  element->SetImage(new wxImage(CImageTools::Mirror(false, CImageTools::Mirror(true, image))), 4);
  AddElement(element, false);
}

void CSkinIni::SetTodoHeader(CItem& todoList)
{
  CSkinListItems* lists = CSkinListItems::Get();
  // Does nothing until an EventList section has made a list and left its header look and row.
  if (!lists || !m_EventListHeaderAppearance || !m_EventListHeaderRow)
    return;
  const AppearanceItem& header = *m_EventListHeaderAppearance;
  // The task list gets a look of its own; adding the event list's would put one object into two
  // containers.
  auto* look = new AppearanceItem;
  look->priority = 0;
  look->element = header.element;
  look->align = header.align;
  look->color = header.color;
  look->padding[3] = header.padding.size() > 3 ? header.padding[3] : 0;
  // A later EventList section replaces the header it gave before: one
  // header look, as the event list itself has.
  CAppearanceContainer& looks = lists->GetAppearances(todoList);
  looks.RemoveAppearanceItems(1);
  looks.AddAppearanceItem(1, look);
  lists->SetGroupItem(todoList, 1, std::make_unique<CItemGroupItem>(m_EventListHeaderRow));
}

// Returns an action without a name for a command with no words, and null for an unknown one. Of
// the words after the command only the first is used.
Action* CSkinIni::CreateAction(const wxString& command)
{
  const wxArrayString pieces = CUtil::ParseStrings(command + L" ", L" ");
  auto action = std::make_unique<Action>();
  if (pieces.empty())
    return action.release();
  const wxString& word = pieces[0];
  const bool hasArgument = pieces.size() > 1;
  const wxString argument = hasArgument ? pieces[1] : wxString();

  if (word.IsSameAs(L"!PlumetraShowNext", false) || word.IsSameAs(L"!PlumetraShowPrev", false))
  {
    const wchar_t* sign = word.IsSameAs(L"!PlumetraShowNext", false) ? L"+" : L"-";
    action->name = L"Global_ShowMonth";
    // The sign makes the month relative: "!PlumetraShowNext 3" passes "+3", and
    // "!PlumetraShowPrev" alone passes "-1".
    action->arguments.Add(sign + (hasArgument ? argument : wxString(L"1")));
    return action.release();
  }
  if (word.IsSameAs(L"!PlumetraShowMonth", false))
  {
    action->name = L"Global_ShowMonth";
    // The argument goes on unchanged; without one the action has no arguments at all.
    if (hasArgument)
      action->arguments.Add(argument);
    return action.release();
  }
  for (const OldCommand& known : c_Commands)
  {
    if (!word.IsSameAs(known.word, false))
      continue;
    action->name = known.function;
    if (known.argument)
      action->arguments.Add(known.argument);
    return action.release();
  }
  CLog::WarningArgs(L"Unable to parse command \"%s\".", command);
  // The unused action is freed here by its unique_ptr.
  return nullptr;
}

// Both arrays must hold the same text, so the other placement helpers write their coordinates
// through here.
void CSkinIni::SetCoordinate(CItem& item, int slot, const wxString& text)
{
  item.m_Coordinates[slot] = text;
  item.m_RawCoordinates[slot] = text;
}

void CSkinIni::SetCoordinate(CItem& item, int slot, long value)
{
  SetCoordinate(item, slot, wxString::Format(L"%li", value));
}

void CSkinIni::CoverWindow(CItem& item)
{
  // Relies on the four slots from COORD_X1 to COORD_Y2 being consecutive numbers.
  for (int slot = CItem::COORD_X1; slot <= CItem::COORD_Y2; ++slot)
    SetCoordinate(item, slot, L"0");
  item.m_Origin1 = ALIGN_TOP_LEFT;
  item.m_Origin2 = ALIGN_BOTTOM_RIGHT;
}

// A negative value keeps its sign and moves the origin to the opposite edge: -20,10 lies 20 left
// of the right edge and 10 below the top.
void CSkinIni::PlaceAt(CItem& item, long x, long y)
{
  SetCoordinate(item, CItem::COORD_X1, x);
  SetCoordinate(item, CItem::COORD_Y1, y);
  if (x < 0)
    item.m_Origin1 = y < 0 ? ALIGN_BOTTOM_RIGHT : ALIGN_TOP_RIGHT;
  else
    item.m_Origin1 = y < 0 ? ALIGN_BOTTOM_LEFT : ALIGN_TOP_LEFT;
}

// Callers index all four entries without a check. "4,6" gives 4, 6, 0, 0, and a fifth number is
// dropped.
wxArrayInt CSkinIni::ReadMargins(const wxString& text)
{
  wxArrayInt numbers = CUtil::ParseInts(text, L',');
  while (numbers.size() < 4)
    numbers.Add(0);
  numbers.resize(4);
  return numbers;
}

// Callers must be ready for null. The kind has to be a value of CSkinListItems::eKind, since the
// cast does not check it.
std::unique_ptr<CItem> CSkinIni::CreateList(int kind)
{
  CSkinListItems* lists = CSkinListItems::Get();
  if (!lists)
  {
    CLog::Error(L"CSkinIni::CreateList(): No list items are installed; the list is left out.");
    return nullptr;
  }
  return lists->CreateList(static_cast<CSkinListItems::eKind>(kind), this, nullptr);
}
