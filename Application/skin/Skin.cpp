/*
 * Holds a skin's elements, colours and variables in maps and answers lookups by id. Built-in
 * images, the small font and decoded image buffers all enter through AddElement, which takes
 * ownership and settles clashes of ids. Variables must be declared with CreateVariableValue before
 * they can be read or set; a value stored in the settings then takes precedence over the one in
 * memory. Texts with variables pass through ReplaceVariables, which asks GetVariableValue for each
 * name, and RecalculateValue hands the result to the maths parser.
 */
#include "skin/Skin.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "config/Config.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementFont.h"
#include "skin/SkinInfo.h"
#include "util/MathParser.h"
#include "util/Util.h"

namespace
{
// Where an image of the program's own archive lives for the virtual file
// system; the bitmap element opens it when it is first drawn.
wxString BuiltInImage(const wxString& name)
{
  wxString archive = CAppPaths::Get(PATH_RESOURCES) + L"resources.zrc";
  // The part before "#zip:" names the archive and the part after it the entry inside, so
  // "globe.png" is looked up as /res/globe.png. The path is encoded because it becomes part of a
  // location string.
  return L"file:" + CUtil::EncodePath(archive) + L"#zip:/res/" + name;
}

// The caller owns the returned element until it passes it to AddElement.
CElementBitmap* BuiltInBitmap(const CConfig& settings, const wxString& id, const wxString& image, int frames)
{
  auto* element = new CElementBitmap(id, settings);
  element->m_FileName = BuiltInImage(image);
  element->m_FrameCount = frames;
  return element;
}

// Uses find, so asking for an unknown window or name adds no empty entry to the maps.
Variable* FindVariable(const CVariableMapMap& map, const wxString& window, const wxString& name)
{
  auto variables = map.find(window);
  if (variables == map.end())
    return nullptr;
  auto found = variables->second.find(name);
  return found == variables->second.end() ? nullptr : found->second.get();
}

// Variables are declared once per window name, while an id may name one instance of that window;
// the getters reduce the id to its base before looking up the declaration.
wxString BaseWindowName(const wxString& window)
{
  wxString base;
  CUtil::SplitWindowID(window, base, nullptr);
  return base;
}

// The format a time or date variable falls back to: the program's setting,
// unless that is empty or says "Default".
wxString FormatFallback(const wxString& setting, const wxString& builtIn)
{
  // The setting may hold the word in the user's language or in English, so both are compared.
  if (setting.empty() || setting == _("Default") || setting == L"Default")
    return builtIn;
  return setting;
}
}  // namespace

CSkin::CSkin(const wxString& name, const ViewContext& context)
    : m_Categories(&context.settings), m_Name(name), m_Context(context)
{
}

CSkin::~CSkin()
{
  m_Elements.clear();
  m_Colors.clear();
  DeleteVariableMap(m_Variables);
}

bool CSkin::ReadElements()
{
  // A skin may declare these ids itself; its own element was added first
  // and stays.
  AddElement(BuiltInBitmap(m_Context.settings, L"internal.button.globe", L"globe.png", 3), false);
  AddElement(BuiltInBitmap(m_Context.settings, L"internal.background.drag", L"schedule-drag-area.png", 1),
             false);
  // The fields can be written directly, without Set, because no font has been built yet that would
  // have to be dropped.
  auto* font = new CElementFont(L"internal.font.small", m_Context.settings);
  font->m_Face = L"Arial";
  font->m_Size = 8;
  AddElement(font, false);
  AddElement(BuiltInBitmap(m_Context.settings, L"internal.todo.drag.start", L"list-drag-start.png", 1),
             false);
  AddElement(BuiltInBitmap(m_Context.settings, L"internal.todo.drag.target", L"list-drag-target.png", 1),
             false);
  return true;
}

bool CSkin::ReadColors()
{
  return false;
}

std::unique_ptr<CWindowContainer> CSkin::CreateToday()
{
  return nullptr;
}

CElement* CSkin::GetElement(const wxString& id)
{
  // An empty id means no element and gives null without a warning; an unknown id gives null with
  // one.
  if (id.empty())
    return nullptr;
  auto found = m_Elements.find(id);
  if (found != m_Elements.end())
    return found->second.get();
  CLog::WarningArgs(L"The element cannot be found \"%s\".", id);
  return nullptr;
}

bool CSkin::AddElement(CElement* element, bool replace)
{
  if (!element)
  {
    CLog::Warning(L"The element is NULL.");
    return false;
  }
  // The index operator creates an empty slot for a new id, so an empty slot means that the id was
  // free.
  std::unique_ptr<CElement>& slot = m_Elements[element->GetId()];
  // The stored element handed in again must survive, whatever the outcome;
  // any other refused element goes when this returns.
  std::unique_ptr<CElement> owned(slot.get() == element ? nullptr : element);
  if (slot && !replace)
  {
    // The refused element can still be read here; "owned" deletes it only on return.
    CLog::WarningArgs(L"The element already exists \"%s\".", element->GetId());
    return false;
  }
  // Replacing destroys the previous element, so pointers to it from GetElement become invalid.
  // When the stored element itself came in, "owned" is empty and the slot stays as it is.
  if (owned)
    slot = std::move(owned);
  return true;
}

void CSkin::CreateElement(const wxMemoryBuffer& buffer, const wxString& fileName, const wxString& id)
{
  // The stream reads the buffer in place, so the buffer has to stay alive until decoding is done.
  wxMemoryInputStream stream(buffer.GetData(), buffer.GetDataLen());
  auto image = std::make_unique<wxImage>();
  if (buffer.GetDataLen() > 0)
  {
    // The decoders' own complaints say less than the warning below.
    wxLogNull quiet;
    image->LoadFile(stream, static_cast<wxBitmapType>(CUtil::GetBitmapType(fileName)));
  }
  if (!image->IsOk())
  {
    // An empty buffer also ends here, since it skipped the decoding. An element already stored
    // under the id is left untouched.
    CLog::WarningArgs(L"Unable to create the image: %s", id);
    return;
  }
  // Opaque everywhere, except where a mask colour marked a pixel as
  // transparent (GIF and XPM keep their transparency so).
  if (!image->HasAlpha())
    image->InitAlpha();

  auto* element = new CElementBitmap(id, m_Context.settings);
  // Ownership of the image leaves this method with release(); the image becomes frame 0.
  element->SetImage(image.release(), 0);
  AddElement(element, true);
}

bool CSkin::AddColor(CColor* color)
{
  if (!color)
  {
    CLog::Warning(L"The color is NULL.");
    return false;
  }
  std::unique_ptr<CColor>& slot = m_Colors[color->GetId()];
  // Resetting the pointer to the colour it already holds would delete that colour and leave the
  // slot dangling. Any other colour replaces the stored one, without the choice AddElement offers.
  if (slot.get() != color)
    slot.reset(color);
  return true;
}

wxColour CSkin::GetColor(const wxString& id)
{
  if (!id.empty())
  {
    auto found = m_Colors.find(id);
    if (found != m_Colors.end())
      return found->second->GetEffectiveColor();
  }
  // An id that is not registered is read as a colour text itself, so callers may pass either.
  return CUtil::ParseColor(id);
}

const wxArrayString* CSkin::GetLanguages()
{
  return nullptr;
}

wxString CSkin::GetSkinName()
{
  return m_Name;
}

void CSkin::Set(const wxString& id, const wxString& key, const wxString& value)
{
  // Elements come first: a colour sharing its id with an element is not reached from here.
  if (CElement* element = GetElement(id))
  {
    element->Set(key, value);
    return;
  }
  auto color = m_Colors.find(id);
  if (color != m_Colors.end())
  {
    color->second->Set(key, value);
    return;
  }
  CLog::WarningArgs(L"CSkin::Set(): Unknown element or color: %s", id);
}

wxString CSkin::Get(const wxString& id, const wxString& key)
{
  if (CElement* element = GetElement(id))
    return element->Get(key);
  auto color = m_Colors.find(id);
  if (color != m_Colors.end())
    return color->second->Get(key);
  CLog::WarningArgs(L"CSkin::Get(): Unknown element or color: %s", id);
  return wxString();
}

wxString CSkin::CreateDefaultTray()
{
  // Both icons are registered with 31 frames, and elements already under these ids stay. Only the
  // large one's id is returned.
  AddElement(BuiltInBitmap(m_Context.settings, L"default.trayicon", L"trayicon-mac.png", 31), false);
  AddElement(BuiltInBitmap(m_Context.settings, L"default.trayicon.large", L"trayicon-large.png", 31), false);
  return L"default.trayicon.large";
}

void CSkin::CreateVariableValue(const wxString& window, const wxString& name, const wxString& value,
                                const wxString& description, const wxString& values, const wxString& type,
                                bool hidden)
{
  auto variable = std::make_unique<Variable>();
  variable->hidden = hidden;
  variable->name = name;
  variable->defaultValue = value;
  variable->value = value;
  variable->values = values;
  variable->description = description;
  variable->type = type;
  // Declaring the same name again replaces the whole record, including a value set in the
  // meantime.
  m_Variables[window][name] = std::move(variable);
}

bool CSkin::SetVariableValue(const wxString& window, const wxString& name, const wxString& value)
{
  Variable* variable = FindVariable(m_Variables, window, name);
  if (!variable)
    return false;
  // Logged before the assignment, while the old value is still there. An undeclared name has
  // already returned false, with nothing written to the settings.
  CLog::DebugArgs(L"Changed %s from %s to %s.", name, variable->value, value);
  variable->value = value;
  m_Context.settings.WriteVariable(m_Name, window, name, value);
  return true;
}

// The stored setting wins, then the value in memory. An empty result means either an undeclared
// variable or one without a value, and ReplaceVariables treats both alike.
wxString CSkin::GetVariableValue(const wxString& window, const wxString& name)
{
  Variable* variable = FindVariable(m_Variables, BaseWindowName(window), name);
  if (!variable)
    return wxString();

  CConfig& config = m_Context.settings;
  // The full window id: every instance of a window keeps its own value.
  wxString value = config.ReadVariable(m_Name, window, name);
  if (value.empty())
    value = variable->value;

  // Booleans come back as 0 or 1 so that they can be used in calculations. The two format types
  // fall back to the program's formats only when no value was found at all.
  if (variable->type == L"boolean")
  {
    if (value == L"false")
      return L"0";
    if (value == L"true")
      return L"1";
  }
  else if (value.empty() && variable->type == L"timeformat")
  {
    return FormatFallback(config.m_TimeFormat.m_Value, L"%#H:%M");
  }
  else if (value.empty() && variable->type == L"dateformat")
  {
    return FormatFallback(config.m_DateFormat.m_Value, L"%#d.%#m.");
  }
  return value;
}

wxString CSkin::GetVariableValues(const wxString& window, const wxString& name)
{
  Variable* variable = FindVariable(m_Variables, BaseWindowName(window), name);
  return variable ? variable->values : wxString();
}

wxString CSkin::GetVariableDescriptions(const wxString& window, const wxString& name)
{
  Variable* variable = FindVariable(m_Variables, BaseWindowName(window), name);
  return variable ? variable->description : wxString();
}

wxArrayString CSkin::GetAllVariables(const wxString& window)
{
  wxArrayString names;
  auto variables = m_Variables.find(window);
  if (variables != m_Variables.end())
  {
    for (const auto& entry : variables->second)
      if (entry.second)
        names.Add(entry.first);
  }
  return names;
}

wxString CSkin::ReplaceVariables(const wxString& text, const wxString& window)
{
  // Pieces between the "%" signs, empty ones kept.
  wxArrayString pieces;
  wxString piece;
  for (wxUniChar c : text)
  {
    if (c == L'%')
    {
      pieces.Add(piece);
      piece.clear();
    }
    else
    {
      piece += c;
    }
  }
  pieces.Add(piece);

  const size_t count = pieces.size();
  // Fewer than three pieces means at most one "%", so no name can be enclosed.
  if (count < 3)
    return text;

  wxString result = pieces[0];
  size_t i = 1;
  // With W = 20 and no variable "+", "10%+%W%" splits into "10", "+", "W" and an empty piece. "+"
  // is kept as text, giving "10%+", then W adds 20 and the result is "10%+20".
  while (i < count - 1)
  {
    wxString value = GetVariableValue(window, pieces[i]);
    // A variable of the window hides one of the same name declared for the empty window id.
    if (value.empty())
      value = GetVariableValue(wxString(), pieces[i]);
    if (value.empty())
    {
      // No variable: the "%" that closed this piece may open the next name.
      result << L'%' << pieces[i];
      i += 1;
      continue;
    }
    // GetVariableValue converts only variables of type boolean; this also covers other types whose
    // value is one of these words.
    if (value == L"true")
      value = L"1";
    else if (value == L"false")
      value = L"0";
    // The piece after the closing "%" is plain text, so it is copied and skipped with the name.
    result << value << pieces[i + 1];
    i += 2;
  }
  // The last piece is left over only when the one before it was no variable: "5%a%b" without a
  // variable "a" gets its "%b" back here.
  if (i < count && !pieces[i].empty())
    result << L'%' << pieces[i];
  return result;
}

wxString CSkin::RecalculateValue(const wxString& text, const wxString& window)
{
  wxString value = ReplaceVariables(text, window);
  // A text of one character or none needs no calculation and is returned as it is. With W = 20,
  // "%W%+5" reaches the parser as "20+5", and the result is written as a whole number.
  if (value.length() >= 2)
    value = wxString::Format(L"%i", CMathParser::Evaluate(value));
  return value;
}

void CSkin::SetThemeVariableValue(const wxString& /*window*/, const wxString& /*name*/,
                                  const wxString& /*value*/)
{
  // Themes are read but have no effect.
}

void CSkin::CopyVariableMap(const CVariableMapMap& from, CVariableMapMap& to)
{
  if (&from == &to)
    return;
  for (const auto& window : from)
  {
    // Merges into the target: entries of the same name are replaced and others stay. Each variable
    // is copied, as both maps own theirs, so later changes in one do not show in the other.
    CVariableMap& target = to[window.first];
    for (const auto& entry : window.second)
    {
      if (entry.second)
        target[entry.first] = std::make_unique<Variable>(*entry.second);
    }
  }
}

void CSkin::DeleteVariableMap(CVariableMapMap& map)
{
  // The window maps stay, emptied.
  for (auto& window : map) window.second.clear();
}
