#include "skin/SkinXML.h"

#include <wx/filesys.h>

#include "skin/SkinInfo.h"

CSkinXML::CSkinXML(const wxString& path, const wxString& name, bool zipped)
    : CSkin(name), m_Path(path), m_Zipped(zipped)
{
}

CSkinXML::~CSkinXML() = default;

bool CSkinXML::LoadSkin(bool /*describeOnly*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::LoadSkin(bool /*describeOnly*/, const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ReadElements()
{
  // TODO: filled in with the XML skin reader
  return CSkin::ReadElements();
}

bool CSkinXML::ReadColors()
{
  // TODO: filled in with the XML skin reader
  return false;
}

void CSkinXML::ReadCategories(bool /*templatesOnly*/)
{
  // TODO: filled in with the XML skin reader
}

CWindowContainer* CSkinXML::CreateWindow(const wxString& /*id*/)
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

CWindowTooltip* CSkinXML::CreateTooltip()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

void CSkinXML::InitializeTrayIcon(CTrayIcon& /*icon*/)
{
  // TODO: filled in with the XML skin reader
}

CWindowAlarm* CSkinXML::CreateAlarm()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

CWindowContainer* CSkinXML::CreateToday()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

std::unique_ptr<SkinInfo> CSkinXML::GetSkinInfo()
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

const wxArrayString* CSkinXML::GetLanguages()
{
  return &m_Languages;
}

void CSkinXML::LoadScripts(lua_State* /*state*/)
{
  // TODO: filled in with the XML skin reader
}

wxString CSkinXML::GetPropertyValue(wxXmlNode* /*node*/, const wxString& /*attribute*/,
                                    const wxString& defaultValue, bool /*evaluate*/)
{
  // TODO: filled in with the XML skin reader
  return defaultValue;
}

wxString CSkinXML::GetFullPath(const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return wxString();
}

std::unique_ptr<wxFSFile> CSkinXML::OpenFile(const wxString& /*fileName*/)
{
  // TODO: filled in with the XML skin reader
  return nullptr;
}

wxArrayString CSkinXML::ReadAddons(bool /*packages*/)
{
  // TODO: filled in with the XML skin reader
  return wxArrayString();
}

wxArrayString CSkinXML::ReadTrayIconElements()
{
  // TODO: filled in with the XML skin reader
  return wxArrayString();
}

void CSkinXML::ParseCommonWindow(CWindowContainer* /*window*/, wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}

void CSkinXML::ParseCommonProperties(wxXmlNode* /*node*/, CItem* /*item*/)
{
  // TODO: filled in with the XML skin reader
}

bool CSkinXML::ParseItems(CWindowContainer* /*window*/, CItemGroup* /*group*/, wxXmlNode* /*first*/,
                          CItem* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return true;
}

bool CSkinXML::ParseImage(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemImage* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ParseText(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemText* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

bool CSkinXML::ParseTime(CWindowContainer* /*window*/, wxXmlNode* /*node*/, CItemTime* /*item*/)
{
  // TODO: filled in with the XML skin reader
  return false;
}

CItemArray CSkinXML::ReadChildItems(CWindowContainer* /*window*/, wxXmlNode* /*first*/,
                                    const wxString& /*name*/)
{
  // TODO: filled in with the XML skin reader
  return CItemArray();
}

CAppearanceItemArray CSkinXML::ParseAppearance(wxXmlNode* /*node*/, wxString /*category*/,
                                               const wxString& /*defaultWindow*/, bool /*keepWithoutElement*/)
{
  // TODO: filled in with the XML skin reader
  return CAppearanceItemArray();
}

void CSkinXML::ParseFontEffect(wxXmlNode* /*node*/, AppearanceItem* /*item*/, const wxString& /*category*/)
{
  // TODO: filled in with the XML skin reader
}

wxString CSkinXML::GetCategoryPropertyValue(wxXmlNode* /*node*/, const wxString& /*attribute*/,
                                            const wxString& defaultValue, bool /*evaluate*/,
                                            const wxString& /*category*/)
{
  // TODO: filled in with the XML skin reader
  return defaultValue;
}

void CSkinXML::ReadVariables(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}

void CSkinXML::ReadThemes(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}

void CSkinXML::ReadLanguages(wxXmlNode* /*node*/)
{
  // TODO: filled in with the XML skin reader
}
