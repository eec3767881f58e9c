#include "skin/Skin.h"

#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"

CSkin::CSkin(const wxString& name) : m_Name(name) {}

CSkin::~CSkin()
{
  for (auto& entry : m_Elements) delete entry.second;
  m_Elements.clear();
  for (auto& entry : m_Colors) delete entry.second;
  m_Colors.clear();
  DeleteVariableMap(m_Variables);
}

bool CSkin::ReadElements()
{
  // TODO: filled in with the skin model
  return true;
}

bool CSkin::ReadColors()
{
  return false;
}

CWindowContainer* CSkin::CreateToday()
{
  return nullptr;
}

CElement* CSkin::GetElement(const wxString& /*id*/)
{
  // TODO: filled in with the skin model
  return nullptr;
}

bool CSkin::AddElement(CElement* element, bool /*replace*/)
{
  // TODO: filled in with the skin model; the skin owns what it is given
  delete element;
  return false;
}

void CSkin::CreateElement(const wxMemoryBuffer& /*buffer*/, const wxString& /*fileName*/,
                          const wxString& /*id*/)
{
  // TODO: filled in with the skin model
}

bool CSkin::AddColor(CColor* color)
{
  // TODO: filled in with the skin model; the skin owns what it is given
  delete color;
  return false;
}

wxColour CSkin::GetColor(const wxString& /*id*/)
{
  // TODO: filled in with the skin model
  return wxColour(255, 255, 255, 255);
}

const wxArrayString* CSkin::GetLanguages()
{
  return nullptr;
}

wxString CSkin::GetSkinName()
{
  return m_Name;
}

void CSkin::Set(const wxString& /*id*/, const wxString& /*key*/, const wxString& /*value*/)
{
  // TODO: filled in with the skin model
}

wxString CSkin::Get(const wxString& /*id*/, const wxString& /*key*/)
{
  // TODO: filled in with the skin model
  return wxString();
}

wxString CSkin::CreateDefaultTray()
{
  // TODO: filled in with the skin model (adds the two tray elements)
  return "default.trayicon.large";
}

void CSkin::CreateVariableValue(const wxString& /*window*/, const wxString& /*name*/,
                                const wxString& /*value*/, const wxString& /*description*/,
                                const wxString& /*values*/, const wxString& /*type*/, bool /*hidden*/)
{
  // TODO: filled in with the skin variables
}

bool CSkin::SetVariableValue(const wxString& /*window*/, const wxString& /*name*/, const wxString& /*value*/)
{
  // TODO: filled in with the skin variables
  return false;
}

wxString CSkin::GetVariableValue(const wxString& /*window*/, const wxString& /*name*/)
{
  // TODO: filled in with the skin variables
  return wxString();
}

wxString CSkin::GetVariableValues(const wxString& /*window*/, const wxString& /*name*/)
{
  // TODO: filled in with the skin variables
  return wxString();
}

wxString CSkin::GetVariableDescriptions(const wxString& /*window*/, const wxString& /*name*/)
{
  // TODO: filled in with the skin variables
  return wxString();
}

wxArrayString CSkin::GetAllVariables(const wxString& /*window*/)
{
  // TODO: filled in with the skin variables
  return wxArrayString();
}

wxString CSkin::ReplaceVariables(const wxString& text, const wxString& /*window*/)
{
  // TODO: filled in with the skin variables
  return text;
}

wxString CSkin::RecalculateValue(const wxString& text, const wxString& /*window*/)
{
  // TODO: filled in with the skin variables
  return text;
}

void CSkin::SetThemeVariableValue(const wxString& /*window*/, const wxString& /*name*/,
                                  const wxString& /*value*/)
{
  // Themes are read but have no effect.
}

void CSkin::CopyVariableMap(const CVariableMapMap& /*from*/, CVariableMapMap& /*to*/)
{
  // TODO: filled in with the skin variables
}

void CSkin::DeleteVariableMap(CVariableMapMap& map)
{
  for (auto& window : map)
  {
    for (auto& entry : window.second)
    {
      delete entry.second;
      entry.second = nullptr;
    }
  }
}
