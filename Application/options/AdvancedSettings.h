// CAdvancedSettings: the options dialog's advanced page: every advanced
// setting as one row of a property grid, the search that narrows the rows,
// and the read-back of the rows into the settings when the dialog is
// confirmed. The settings and the loaded skins (whose languages are the
// choices of "Skin language") are the dialog's, handed in; the rows of the
// last filled grid are remembered for the read-back. GUI thread.
#pragma once

#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CConfig;
class CConfigBase;
class wxPGProperty;
class wxPropertyGrid;
struct SkinData;

class CAdvancedSettings
{
public:
  // `skins` may be null (no skin loaded); both outlive this object.
  CAdvancedSettings(CConfig& config, const SkinData* skins);

  // Appends the ten categories and their rows to an empty grid (not null),
  // for the platform's window support flags.
  void FillAdvancedSettings(wxPropertyGrid* grid);
  // The same for the given window support flags (CWindowImplOSX bits).
  void FillAdvancedSettings(wxPropertyGrid* grid, int supportFlags);
  // A null grid does nothing.
  static void FilterAdvancedSettings(wxPropertyGrid* grid, wxString filter);
  // Stores every row of the last filled grid back as its setting's (global)
  // value. A null grid does nothing.
  void ParseAdvancedSettings(wxPropertyGrid* grid);

  // The setting's row in the last filled grid; null for a setting it does
  // not show.
  wxPGProperty* GetRow(const CConfigBase& setting) const;
  // The choices of "Skin language" of the last fill; entry 0 is "Default".
  const wxArrayString& GetSkinLanguages() const { return m_SkinLanguages; }

  // Cuts the example off a format picked from the grid's lists and drops
  // the translated "Default".
  static wxString TrimFormatString(wxString format);

private:
  CConfig& m_Config;
  const SkinData* m_Skins;
  std::vector<std::pair<CConfigBase*, wxPGProperty*>> m_Rows;  // in the grid's order; rows not owned
  wxArrayString m_SkinLanguages;
};
