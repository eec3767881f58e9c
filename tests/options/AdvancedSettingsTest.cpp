// The advanced-settings grid: the rows a real property grid gets, the search
// that narrows them, and the read-back of edited rows into the settings.
#include "common/TextHelpers.h"
#include "options/OptionsConfigFixture.h"
#include "util/AppPaths.h"

#include <map>
#include <vector>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include "common/BareSkin.h"
#include "common/TestSeams.h"
#include "config/ComponentTemplate.h"
#include "options/AdvancedSettings.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "skin/SkinInfo.h"
#include "config/PasswordManager.h"
#include "windows/WindowImplOSX.h"

namespace
{
using Impl = CWindowImplOSX;
// Category heading and the number of rows under it, in the grid's order.
using CategoryRows = std::vector<std::pair<wxString, int>>;

using testing_text::Names;

// What this platform's windows support when every kind of transparency and
// every optional row is offered.
const int c_AllFeatures = Impl::SUPPORT_NATIVE_TRANSPARENCY | Impl::SUPPORT_COPY_TRANSPARENCY |
                          Impl::SUPPORT_ALL_DESKTOPS | Impl::SUPPORT_FADING;

// A loaded skin that only answers its languages.
class CLanguageSkin : public CBareSkin
{
 public:
  CLanguageSkin(const wxString& name, const wxArrayString& languages) : CBareSkin(name), m_Languages(languages) {}
  // The pointer leads to the skin's own member, so it is good only as long as the skin lives. No
  // languages are answered with null, not with an empty list.
  const wxArrayString* GetLanguages() override { return m_Languages.empty() ? nullptr : &m_Languages; }

 private:
  wxArrayString m_Languages;
};

// The grid the options dialog shows, in a frame of its own, with a
// configuration folder for secrets.
class AdvancedSettingsTest : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    // The path is shared by the whole program, so the old one is kept for TearDown before the
    // tests' own folder replaces it.
    m_PreviousConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Folder + L"/");
    Config().m_UseCustomPasswordEncoding.m_Value = true;
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Advanced settings", wxDefaultPosition, wxSize(640, 800));
    m_Grid =
        new wxPropertyGrid(m_Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER);
  }

  void TearDown() override
  {
    // The grid is a child window of the frame and goes with it, so it needs no delete of its own.
    delete m_Frame;
    // The page was given a plain pointer to the skins, so it is released before them.
    m_Advanced.reset();
    m_Skins.reset();
    CAppPaths::SetConfig(m_PreviousConfigPath);
    CConfigFixture::TearDown();
  }

  // As the options dialog opens its advanced page.
  void Fill(int supportFlags = c_AllFeatures)
  {
    // Each call makes a new page, which gets the skins as they are now, or null when there are
    // none. AddSkin must therefore come before Fill, and a change to m_Skins needs a Reopen.
    m_Advanced = std::make_unique<CAdvancedSettings>(Config(), m_Skins.get());
    m_Advanced->FillAdvancedSettings(m_Grid, supportFlags);
    m_Grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
  }

  // A fresh grid, as when the dialog is opened again.
  void Reopen(int supportFlags = c_AllFeatures)
  {
    // Clearing deletes the properties, so row pointers taken earlier must not be used afterwards;
    // ask Row() again.
    m_Grid->Clear();
    Fill(supportFlags);
  }

  // A label that is not in the grid is recorded as a failure under its name, which points at the
  // row when a label was changed.
  wxPGProperty* Row(const wxString& label)
  {
    wxPGProperty* row = m_Grid->GetPropertyByLabel(label);
    EXPECT_NE(nullptr, row) << label;
    return row;
  }

  // The text as the user sees it: a choice by its name and a password as stars. For the real
  // password, ask the grid's GetPropertyValueAsString.
  wxString Shown(const wxString& label) { return Row(label)->GetValueAsString(); }

  bool Visible(wxPGProperty* row) { return !row->HasFlag(wxPG_PROP_HIDDEN); }

  CategoryRows RowsPerCategory()
  {
    CategoryRows layout;
    // These flags visit headings and rows but not a row's fixed children, so "Weekend days" counts
    // once, whatever number of days it holds. Hidden rows are skipped too.
    for (auto it = m_Grid->GetIterator(wxPG_ITERATE_CATEGORIES | wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
    {
      if ((*it)->IsCategory())
        layout.emplace_back((*it)->GetLabel(), 0);
      else if (!layout.empty())
        ++layout.back().second;
    }
    return layout;
  }

  // An empty language list puts a null skin into the map, the form a skin that failed to load has
  // there.
  void AddSkin(const wxString& name, const wxArrayString& languages)
  {
    if (!m_Skins)
      m_Skins = std::make_unique<SkinData>();
    m_Skins->skins[name] = languages.empty() ? nullptr : std::make_unique<CLanguageSkin>(name, languages);
  }

  wxString m_PreviousConfigPath;
  // Created in SetUp and deleted in TearDown, together with the grid below it.
  wxFrame* m_Frame = nullptr;
  wxPropertyGrid* m_Grid = nullptr;
  std::unique_ptr<SkinData> m_Skins;  // the loaded skins; none at first
  std::unique_ptr<CAdvancedSettings> m_Advanced;  // the page of the last Fill
};

}  // namespace

// ---- Rows ----

TEST_F(AdvancedSettingsTest, TenCategoriesHoldTheRowsThePlatformOffers)
{
  struct Case
  {
    const char* label;
    int flags;
    CategoryRows expected;
  };
  // The second case has four rows fewer: three under Windows (14 to 11) and one under Tooltip (10
  // to 9). They are the rows of the four settings checked in
  // PlatformRowsAbsentLeaveTheirSettingsAlone.
  const Case cases[] = {
      {"every optional row",
       c_AllFeatures,
       {{L"General", 24},
        {L"Editor", 6},
        {L"Windows", 14},
        {L"Network", 7},
        {L"Calendar", 4},
        {L"Tooltip", 10},
        {L"Task List", 8},
        {L"Event List", 13},
        {L"Schedule", 8},
        {L"Alarm", 13}}},
      {"one transparency kind, no fading, no desktops",
       Impl::SUPPORT_NATIVE_TRANSPARENCY,
       {{L"General", 24},
        {L"Editor", 6},
        {L"Windows", 11},
        {L"Network", 7},
        {L"Calendar", 4},
        {L"Tooltip", 9},
        {L"Task List", 8},
        {L"Event List", 13},
        {L"Schedule", 8},
        {L"Alarm", 13}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Reopen(c.flags);
    EXPECT_EQ(c.expected, RowsPerCategory());
  }
}

TEST_F(AdvancedSettingsTest, RowsShowGlobalValuesNotWindowOverrides)
{
  CConfig& config = Config();
  config.m_ShowTooltips.Set(L"", L"", false);
  // The override is the opposite of the global value, so a row that took the wrong one would show
  // "True".
  config.m_ShowTooltips.Set(L"Skin", L"Window", true);
  // Only the override is set here; the row must still show the untouched global value, 100.
  config.m_FontScale.Set(L"Skin", L"Window", 150);
  config.m_FontFace.Set(L"", L"", L"Liberation Serif");
  config.m_ProxyType.m_Value = 2;
  // One bit per day, with Sunday as 1 and Saturday as 64: 65 = 1 + 64 shows as "Sunday, Saturday".
  config.m_WeekendDays.Set(L"", L"", 65);
  config.m_TransparencyType.Set(L"", L"", 0);
  config.m_DefaultAlarmFile.m_Value = L"/usr/share/sounds/alarm.wav";
  config.m_SnoozeTimesText.m_Value = L"5;10;-15";
  Fill();

  // The last two settings were not set above, so their rows show the defaults.
  const std::map<wxString, wxString> expected = {
      {L"Show tooltips", L"False"},
      {L"Font scale", L"100"},
      {L"Font face", L"Liberation Serif"},
      {L"Proxy type", L"SOCKS5"},
      {L"Weekend days", L"Sunday, Saturday"},
      {L"Transparency type", L"Copy"},
      {L"Default alarm file", L"/usr/share/sounds/alarm.wav"},
      {L"Snooze times (mins)", L"5;10;-15"},
      {L"Number in tray", L"Day number"},
      {L"Save window position", L"Per resolution"},
  };
  for (const auto& [label, text] : expected)
  {
    SCOPED_TRACE(label.utf8_string());
    EXPECT_EQ(text, Shown(label));
  }
  // GetRow leads from a setting to its row; it must be the same property that the label finds.
  EXPECT_EQ(Row(L"Font face"), m_Advanced->GetRow(config.m_FontFace));
  EXPECT_EQ(Row(L"Show tooltips"), m_Advanced->GetRow(config.m_ShowTooltips));
}

TEST_F(AdvancedSettingsTest, PlatformRowsAbsentLeaveTheirSettingsAlone)
{
  CConfig& config = Config();
  config.m_TransparencyType.Set(L"", L"", 1);
  config.m_FadeDuration.Set(L"", L"", 700);
  config.m_TooltipFadeDuration.Set(L"", L"", 300);
  config.m_ShowInAllDesktops.Set(L"", L"", true);
  Fill();  // an earlier grid with every row
  // With a single kind of transparency there is nothing to choose, so that row goes along with the
  // fading and desktop rows.
  Reopen(Impl::SUPPORT_NATIVE_TRANSPARENCY);

  // The settings have different value types, so each is cast to the common base to fit in one
  // list.
  for (CConfigBase* setting : {static_cast<CConfigBase*>(&config.m_TransparencyType),
                               static_cast<CConfigBase*>(&config.m_FadeDuration),
                               static_cast<CConfigBase*>(&config.m_TooltipFadeDuration),
                               static_cast<CConfigBase*>(&config.m_ShowInAllDesktops)})
    EXPECT_EQ(nullptr, m_Advanced->GetRow(*setting));
  // Reading back must pass over settings without a row. Otherwise the 1, 700, 300 and true set
  // above would be lost on a platform that does not offer them.
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(1, config.m_TransparencyType.Get(L"", L""));
  EXPECT_EQ(700, config.m_FadeDuration.Get(L"", L""));
  EXPECT_EQ(300, config.m_TooltipFadeDuration.Get(L"", L""));
  EXPECT_TRUE(config.m_ShowInAllDesktops.Get(L"", L""));
}

TEST_F(AdvancedSettingsTest, TransparencyChoicesCarryTheStoredTypeNotTheirPosition)
{
  Config().m_TransparencyType.Set(L"", L"", 2);
  Fill(Impl::SUPPORT_COPY_TRANSPARENCY | Impl::SUPPORT_NATIVE_TRANSPARENCY);
  wxPGProperty* row = Row(L"Transparency type");
  // Two choices have positions 0 and 1, but "Native" is stored as 2. Saving the position in place
  // of the choice's value would give a different type.
  ASSERT_EQ(2u, row->GetChoices().GetCount());
  EXPECT_EQ(L"Native", row->GetValueAsString());

  m_Grid->SetPropertyValueString(row, L"Copy");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(0, Config().m_TransparencyType.Get(L"", L""));
  m_Grid->SetPropertyValueString(row, L"Native");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(2, Config().m_TransparencyType.Get(L"", L""));
}

// ---- Read-back ----

TEST_F(AdvancedSettingsTest, ApplyingSetsGlobalValuesAndKeepsWindowOverrides)
{
  CConfig& config = Config();
  config.m_ShowTooltips.Set(L"Skin", L"Window", true);
  // This window keeps its own 3, while the global distance becomes 25 below.
  config.m_SnapDistance.Set(L"Skin", L"Window", 3);
  Fill();

  m_Grid->SetPropertyValue(Row(L"Show tooltips"), false);
  // Numbers are passed as long, the integer type that wxVariant and the grid work with.
  m_Grid->SetPropertyValue(Row(L"Snap distance"), 25L);
  // 1 + 64 + 128 = 193; all three bits must come back, including 128, which lies above the seven
  // days.
  m_Grid->SetPropertyValue(Row(L"Weekend days"), 1L | 64L | 128L);
  m_Grid->SetPropertyValueString(Row(L"Proxy type"), L"SOCKS4");
  m_Grid->SetPropertyValueString(Row(L"Proxy server"), L"proxy.example:3128");
  m_Grid->SetPropertyValueString(Row(L"Font face"), L"DejaVu Sans");
  m_Grid->SetPropertyValueString(Row(L"Custom category icon path"), L"/home/me/icons");
  m_Grid->SetPropertyValue(Row(L"Keep on screen"), false);
  m_Advanced->ParseAdvancedSettings(m_Grid);

  EXPECT_FALSE(config.m_ShowTooltips.Get(L"", L""));
  // A window without an override of its own follows the new global value; "Skin"/"Window" below
  // keeps its own.
  EXPECT_FALSE(config.m_ShowTooltips.Get(L"Other", L"Window2"));
  EXPECT_TRUE(config.m_ShowTooltips.Get(L"Skin", L"Window"));
  EXPECT_EQ(25, config.m_SnapDistance.Get(L"Other", L"Window2"));
  EXPECT_EQ(3, config.m_SnapDistance.Get(L"Skin", L"Window"));
  EXPECT_EQ(193, config.m_WeekendDays.Get(L"", L""));
  // Set by its text, "SOCKS4", and stored as the number of that choice.
  EXPECT_EQ(1, config.m_ProxyType.m_Value);
  EXPECT_EQ(L"proxy.example:3128", config.m_ProxyServer.m_Value);
  EXPECT_EQ(L"DejaVu Sans", config.m_FontFace.Get(L"", L""));
  EXPECT_EQ(L"/home/me/icons", config.m_CustomCategoryIconPath.m_Value);
  EXPECT_FALSE(config.m_KeepOnScreen.m_Value);
}

TEST_F(AdvancedSettingsTest, UntouchedGridAppliesBackUnchanged)
{
  // Values away from their defaults, so a row read into the wrong setting shows.
  CConfig& config = Config();
  config.m_TooltipTodoItems.m_Value = 37;
  config.m_TooltipEventItems.m_Value = 2;
  // Start and end differ, as do the two item counts above, so a mix-up within a pair would be
  // noticed.
  config.m_ScheduleStartHour.Set(L"", L"", 7);
  config.m_ScheduleEndHour.Set(L"", L"", 19);
  config.m_TooltipFormat.m_Value = L"%s at %t";
  config.m_CheckForUpdates.m_Value = 2;
  config.m_EventListGroupMultidayEvents.Set(L"", L"", 1);
  config.m_TimeFormat.m_Value = L"%H.%M";
  config.m_EventListHeaderFormat.Set(L"", L"", L"%A %Y-%m-%d");
  Fill();
  // Nothing was edited, as when the user opens the page and presses OK.
  m_Advanced->ParseAdvancedSettings(m_Grid);

  EXPECT_EQ(37, config.m_TooltipTodoItems.m_Value);
  EXPECT_EQ(2, config.m_TooltipEventItems.m_Value);
  EXPECT_EQ(7, config.m_ScheduleStartHour.Get(L"", L""));
  EXPECT_EQ(19, config.m_ScheduleEndHour.Get(L"", L""));
  EXPECT_EQ(L"%s at %t", config.m_TooltipFormat.m_Value);
  EXPECT_EQ(2, config.m_CheckForUpdates.m_Value);
  EXPECT_EQ(1, config.m_EventListGroupMultidayEvents.Get(L"", L""));
  EXPECT_EQ(L"%H.%M", config.m_TimeFormat.m_Value);
  EXPECT_EQ(L"%A %Y-%m-%d", config.m_EventListHeaderFormat.Get(L"", L""));
}

// A hand-edited number that names no choice is not turned into another one.
TEST_F(AdvancedSettingsTest, StoredNumberWithoutChoiceSurvivesAnUntouchedRow)
{
  Config().m_TrayContent.m_Value = 5;
  Fill();
  m_Advanced->ParseAdvancedSettings(m_Grid);
  // The row cannot show 5, so writing back what it does show would replace the number. An
  // untouched row must leave it.
  EXPECT_EQ(5, Config().m_TrayContent.m_Value);
}

// ---- Formats ----

TEST(CAdvancedSettingsTrimFormatString, DropsDefaultWordAndPresetExample)
{
  // Everything from the blank before the bracket on is cut, whatever the bracket holds: "%d (%a)"
  // becomes "%d", although "(%a)" is no example. Blanks at the left end stay.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Default", L""},
      {L"%H:%M (e.g. \"15:42\")", L"%H:%M"},
      {L"%I:%M %p (e.g. \"01:42 pm\")", L"%I:%M %p"},
      {L"%#I:%M %p (e.g. \"3:42 pm\")", L"%#I:%M %p"},
      {L"%d.%#m.%Y (e.g. \"21.4.2012\")", L"%d.%#m.%Y"},
      {L"%#m/%d/%Y (e.g. \"4/21/2012\")", L"%#m/%d/%Y"},
      {L"%A %m/%d/%Y (e.g. \"Monday 04/21/2012\")", L"%A %m/%d/%Y"},
      {L"%Y-%m-%d (e.g. \"2012-04-21\")", L"%Y-%m-%d"},
      // typed by hand: only blanks at the right end go
      {L"  %H.%M h  ", L"  %H.%M h"},
      {L"%d (%a)", L"%d"},
      {L"", L""},
  };
  for (const auto& [text, expected] : cases)
  {
    SCOPED_TRACE(wxString(text).utf8_string());
    EXPECT_EQ(wxString(expected), CAdvancedSettings::TrimFormatString(text));
  }
}

TEST_F(AdvancedSettingsTest, ChosenFormatsAreStoredWithoutTheirExample)
{
  struct Case
  {
    const wchar_t* row;
    const wchar_t* chosen;
    const wchar_t* stored;
  };
  const Case cases[] = {
      {L"Time format", L"Default", L""},
      {L"Time format", L"%H:%M (e.g. \"15:42\")", L"%H:%M"},
      {L"Time format", L"%I:%M %p (e.g. \"01:42 pm\")", L"%I:%M %p"},
      {L"Date format", L"%Y-%m-%d (e.g. \"2012-04-21\")", L"%Y-%m-%d"},
      {L"Date format", L"%d/%m/%y   ", L"%d/%m/%y"},
      {L"Task list header format", L"%A %d.%m.%Y (e.g. \"Monday 21.04.2012\")", L"%A %d.%m.%Y"},
      {L"Event list header format", L"Default", L""},
  };
  // Starts with a format, so the last case proves that "Default" clears a stored value and does
  // not just leave an empty one.
  Config().m_EventListHeaderFormat.Set(L"", L"", L"%d.%m.");
  Config().m_EventListHeaderFormat.Set(L"Skin", L"List", L"%A");
  Fill();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(wxString(c.row).utf8_string() + " <- " + wxString(c.chosen).utf8_string());
    // All cases use the same grid, so each choice replaces the one an earlier case left in its
    // row.
    m_Grid->SetPropertyValueString(Row(c.row), c.chosen);
    m_Advanced->ParseAdvancedSettings(m_Grid);
    wxString stored;
    if (wxString(c.row) == L"Time format")
      stored = Config().m_TimeFormat.m_Value;
    else if (wxString(c.row) == L"Date format")
      stored = Config().m_DateFormat.m_Value;
    else if (wxString(c.row) == L"Task list header format")
      stored = Config().m_TodoListHeaderFormat.Get(L"", L"");
    else
      stored = Config().m_EventListHeaderFormat.Get(L"", L"");
    EXPECT_EQ(wxString(c.stored), stored);
  }
  // Choosing "Default" for the global format must not reach into this window's own format.
  EXPECT_EQ(L"%A", Config().m_EventListHeaderFormat.Get(L"Skin", L"List"));
}

// The word "Default" is only shown: stored, it would be printed in dates
// once the language changes.
TEST_F(AdvancedSettingsTest, EmptyFormatsShowDefaultButStayEmpty)
{
  CConfig& config = Config();
  Fill();
  for (const wchar_t* label :
       {L"Time format", L"Date format", L"Task list header format", L"Event list header format"})
    EXPECT_EQ(L"Default", Shown(label)) << wxString(label).utf8_string();
  // Cancelled: nothing was read back.
  EXPECT_EQ(L"", config.m_TimeFormat.m_Value);
  EXPECT_EQ(L"", config.m_DateFormat.m_Value);
  EXPECT_EQ(L"", config.m_TodoListHeaderFormat.Get(L"", L""));
  EXPECT_EQ(L"", config.m_EventListHeaderFormat.Get(L"", L""));

  // The same grid again, this time accepted: the shown word must turn back into the empty string.
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(L"", config.m_TimeFormat.m_Value);
  EXPECT_EQ(L"", config.m_DateFormat.m_Value);
  EXPECT_EQ(L"", config.m_TodoListHeaderFormat.Get(L"", L""));
  EXPECT_EQ(L"", config.m_EventListHeaderFormat.Get(L"", L""));
  ASSERT_TRUE(config.Save(true));
  // Searches the saved file for any key ending in "Format" with the word as its value, so it
  // covers all four settings at once.
  EXPECT_EQ(std::string::npos, ReadFile().find("Format=Default"));
}

// ---- Skin languages and templates ----

TEST_F(AdvancedSettingsTest, SkinLanguagesAreListedOnceAfterDefault)
{
  // The two skins share "de", which must be listed once. "Deutsch" is a separate entry, as names
  // are compared as text.
  AddSkin(L"Alpha", Names({L"fr", L"de", L"en"}));
  AddSkin(L"Beta", Names({L"de", L"Deutsch", L"es"}));
  AddSkin(L"Broken", wxArrayString());  // failed to load: null in the map
  Config().m_SkinLanguage.m_Value = L"es";
  Fill();
  Reopen();  // the dialog opened a second time

  // Capitals sort before small letters, so "Deutsch" comes before "de". The second opening must
  // not add the names again.
  const wxArrayString expected = Names({L"Default", L"Deutsch", L"de", L"en", L"es", L"fr"});
  EXPECT_EQ(expected, m_Advanced->GetSkinLanguages());
  EXPECT_EQ(L"es", Shown(L"Skin language"));

  struct Case
  {
    const wchar_t* chosen;
    const wchar_t* stored;
  };
  // "Default" stands between two real languages, so it has to clear a stored "de" and the next
  // choice has to fill the setting again.
  for (const Case& c : {Case{L"de", L"de"}, Case{L"Default", L""}, Case{L"fr", L"fr"}})
  {
    m_Grid->SetPropertyValueString(Row(L"Skin language"), c.chosen);
    m_Advanced->ParseAdvancedSettings(m_Grid);
    EXPECT_EQ(wxString(c.stored), Config().m_SkinLanguage.m_Value);
  }
}

TEST_F(AdvancedSettingsTest, UnknownOrEmptySkinLanguageSelectsDefault)
{
  AddSkin(L"Alpha", Names({L"de"}));
  // "DE" is not taken for "de": the stored language must match in case as well.
  for (const wchar_t* stored : {L"xx", L"DE", L""})
  {
    SCOPED_TRACE(wxString(stored).utf8_string());
    Config().m_SkinLanguage.m_Value = stored;
    Reopen();
    EXPECT_EQ(L"Default", Shown(L"Skin language"));
  }
  // The current page still points to these skins, so it must not be used until Reopen has replaced
  // it.
  m_Skins.reset();
  Reopen();
  EXPECT_EQ(Names({L"Default"}), m_Advanced->GetSkinLanguages());
}

TEST_F(AdvancedSettingsTest, TemplateRowsStartAtNoneAndStoreTheChosenName)
{
  CConfig& config = Config();
  for (const wchar_t* name : {L"Work", L"Call"})
  {
    auto t = std::make_unique<ComponentTemplate>();
    t->m_Name = name;
    // The map's key is the name in small letters; the template itself keeps "Work" as written, and
    // that is the form stored as the default.
    config.m_TodoTemplates[wxString(name).Lower()] = std::move(t);
  }
  // Names no template, like a default left over after its template was deleted.
  config.m_DefaultTodoTemplate.m_Value = L"Gone";
  config.m_DefaultEventTemplate.m_Value = L"Gone";
  Fill();
  EXPECT_EQ(L"<None>", Shown(L"Default task template"));
  EXPECT_EQ(L"<None>", Shown(L"Default event template"));
  m_Advanced->ParseAdvancedSettings(m_Grid);
  // Unlike the tray number without a choice, a template name that matches nothing is cleared on
  // read-back.
  EXPECT_EQ(L"", config.m_DefaultTodoTemplate.m_Value);
  EXPECT_EQ(L"", config.m_DefaultEventTemplate.m_Value);

  if (config.GetTemplateArray(true).empty())
    GTEST_SKIP() << "the settings object does not list its templates yet";
  Reopen();
  m_Grid->SetPropertyValueString(Row(L"Default task template"), L"Work");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(L"Work", config.m_DefaultTodoTemplate.m_Value);
  // A newly filled grid must find the stored name again, not just hold on to the user's choice.
  Reopen();
  EXPECT_EQ(L"Work", Shown(L"Default task template"));
}

// ---- Proxy password ----

TEST_F(AdvancedSettingsTest, ProxyPasswordIsShownMaskedAndStoredEncoded)
{
  CConfig& config = Config();
  config.m_ProxyPassword.m_Value = CPasswordManager::StorePassword(L"s3cret", L"Proxy", false);
  ASSERT_TRUE(config.m_ProxyPassword.m_Value.StartsWith(L"rs:"));
  // Kept as exact text: the untouched row must leave this very string, not a new encoding of the
  // same password.
  const wxString stored = config.m_ProxyPassword.m_Value;
  Fill();

  wxPGProperty* row = Row(L"Proxy password");
  EXPECT_TRUE(row->HasFlag(wxPG_PROP_PASSWORD));
  // The property gives one star for each of the six letters, while the grid call below gives the
  // password itself.
  EXPECT_EQ(L"******", row->GetValueAsString());
  EXPECT_EQ(L"s3cret", m_Grid->GetPropertyValueAsString(row));

  // Untouched: the stored form stays as it was.
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(stored, config.m_ProxyPassword.m_Value);

  m_Grid->SetPropertyValueString(row, L"n3w pass");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_TRUE(config.m_ProxyPassword.m_Value.StartsWith(L"rs:")) << config.m_ProxyPassword.m_Value;
  // The name "Proxy" must be the same for storing and restoring.
  EXPECT_EQ(L"n3w pass", CPasswordManager::RestorePassword(config.m_ProxyPassword.m_Value, L"Proxy"));

  // Here the user empties the row, and the password really goes. The next test has an empty row
  // too, but an untouched one.
  m_Grid->SetPropertyValueString(row, L"");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(L"", config.m_ProxyPassword.m_Value);
}

// A password that could not be recovered when the grid opened shows empty;
// pressing OK must not erase it.
TEST_F(AdvancedSettingsTest, UnreadableProxyPasswordSurvivesAnUntouchedRow)
{
  CConfig& config = Config();
  config.m_ProxyPassword.m_Value = L"rs:AAECAwQFBgcICQoLDA0ODw==";  // no random seed to read it with
  Fill();
  EXPECT_EQ(L"", m_Grid->GetPropertyValueAsString(Row(L"Proxy password")));
  // The row was empty from the start, so only the absence of an edit tells this from a password
  // the user has removed.
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(L"rs:AAECAwQFBgcICQoLDA0ODw==", config.m_ProxyPassword.m_Value);
}

// A new password that the credential store cannot keep does not replace the
// old one by nothing, and never lands in the settings as typed.
TEST_F(AdvancedSettingsTest, ProxyPasswordThatCannotBeStoredKeepsTheOldOne)
{
  CConfig& config = Config();
  config.m_ProxyPassword.m_Value = L"rs:AAECAwQFBgcICQoLDA0ODw==";
  Fill();
  // Changed after Fill, so that storing is what fails, not opening the grid. TearDown puts the
  // path back.
  CAppPaths::SetConfig(m_Folder + L"/missing/");  // no place for a random seed
  m_Grid->SetPropertyValueString(Row(L"Proxy password"), L"typed secret");
  m_Advanced->ParseAdvancedSettings(m_Grid);
  EXPECT_EQ(L"rs:AAECAwQFBgcICQoLDA0ODw==", config.m_ProxyPassword.m_Value);
  // The log names the entry whose secret was not kept, but must not contain the typed text.
  EXPECT_TRUE(testing_seams::LogContains(L"The secret for \"Proxy\" was not stored"));
  EXPECT_FALSE(testing_seams::LogContains(L"typed secret"));
}

// ---- Search ----

TEST_F(AdvancedSettingsTest, SearchKeepsMatchingLabelsAndValuesAndAllHeadings)
{
  Config().m_FontFace.Set(L"", L"", L"Liberation Serif");
  // The password is the same word as the font search below. If the filter looked into passwords,
  // "Proxy password" would show up there and give away what it holds.
  Config().m_ProxyPassword.m_Value = CPasswordManager::StorePassword(L"liberation", L"Proxy", false);
  Fill();

  struct Case
  {
    const char* label;
    const wchar_t* filter;
    std::vector<const wchar_t*> visible;
  };
  // In the grid's order, since the shown rows are compared as a sequence.
  const std::vector<const wchar_t*> proxyRows = {L"Proxy server", L"Proxy user", L"Proxy password",
                                                 L"Proxy type", L"Try direct connection if proxy fails"};
  // A row is found by its label or its current value. "socks" finds nothing because it is merely
  // one of the choices on offer, while "saturday" is part of what "Weekend days" shows.
  const Case cases[] = {
      {"labels, any case", L"PROXY", proxyRows}, {"a value only", L"liberation", {L"Font face"}},
      {"a choice's text", L"socks", {}},         {"a ticked flag's text", L"saturday", {L"Weekend days"}},
      {"nothing", L"no such row", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Filters follow one another without a reset, so each must also bring back rows that the
    // previous one hid.
    CAdvancedSettings::FilterAdvancedSettings(m_Grid, c.filter);
    std::vector<wxString> shown;
    // The default iterator visits hidden rows too, so each row's visibility is asked for.
    for (auto it = m_Grid->GetIterator(); !it.AtEnd(); ++it)
    {
      if (Visible(*it))
        shown.push_back((*it)->GetLabel());
    }
    EXPECT_EQ(std::vector<wxString>(c.visible.begin(), c.visible.end()), shown);
    // Headings stay even when no row under them matches.
    EXPECT_EQ(10u, RowsPerCategory().size());
    for (auto it = m_Grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
    {
      if ((*it)->IsCategory())
      {
        EXPECT_TRUE(Visible(*it)) << (*it)->GetLabel();
      }
    }
  }
}

TEST_F(AdvancedSettingsTest, EmptySearchShowsEveryRowAgainWithItsSubRows)
{
  Fill();
  wxPGProperty* weekend = Row(L"Weekend days");
  CAdvancedSettings::FilterAdvancedSettings(m_Grid, L"zzz");
  EXPECT_FALSE(Visible(weekend));
  // Hiding a row marks its sub-rows as well, so showing it again has to clear the mark on both.
  EXPECT_FALSE(Visible(weekend->Item(0)));

  CAdvancedSettings::FilterAdvancedSettings(m_Grid, L"");
  int rows = 0;
  for (auto it = m_Grid->GetIterator(); !it.AtEnd(); ++it, ++rows)
    EXPECT_TRUE(Visible(*it)) << (*it)->GetLabel();
  // The sum of the ten categories with every optional row: 24 + 6 + 14 + 7 + 4 + 10 + 8 + 13 + 8 +
  // 13. Adding a row means changing this number and the category table.
  EXPECT_EQ(107, rows);
  EXPECT_TRUE(Visible(weekend->Item(0)));
  // Without a grid the filter must simply return; the test passes if this call does not crash.
  CAdvancedSettings::FilterAdvancedSettings(nullptr, L"proxy");
}
