// A skin for tests that reads no files: what it loads, which windows it
// knows and what it describes itself as are set per skin name, and a reader
// factory hands it to the skin manager in place of the real readers.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "skin/Skin.h"

// How a test skin of one name behaves.
struct TestSkinBehaviour
{
  bool loadFails = false;      // LoadSkin returns false
  bool elementsFail = false;   // ReadElements returns false
  wxArrayString windows;       // names CreateWindow knows (an instance number is ignored)
  wxArrayString defaultWindows;
  bool alarm = false;  // CreateAlarm, CreateTooltip and CreateToday make a window
  bool tooltip = false;
  bool today = false;
  // Run when the skin loads and when its scripts load, to look at the
  // program's state at those moments.
  std::function<void()> whileLoading;
  std::function<void()> whileLoadingScripts;
  // Adds to the description the skin gives of itself.
  std::function<void(SkinInfo&)> describe;
};

class CTestSkin : public CSkin
{
 public:
  // The element id InitializeTrayIcon names.
  static const wchar_t* const c_TrayElement;

  CTestSkin(const wxString& name, const TestSkinBehaviour& behaviour);

  bool LoadSkin(bool describeOnly) override;
  bool ReadElements() override;
  bool ReadColors() override;
  void ReadCategories(bool templatesOnly) override;
  std::unique_ptr<CWindowContainer> CreateWindow(const wxString& id) override;
  std::unique_ptr<CWindowTooltip> CreateTooltip() override;
  void InitializeTrayIcon(CTrayIconBinding& icon) override;
  std::unique_ptr<CWindowAlarm> CreateAlarm() override;
  std::unique_ptr<CWindowContainer> CreateToday() override;
  // Windows: the known windows; default windows as set; the special
  // windows as support bits.
  std::unique_ptr<SkinInfo> GetSkinInfo() override;
  void LoadScripts(lua_State* state) override;

  TestSkinBehaviour m_Behaviour;
  int m_ColorReads = 0;
  int m_ScriptLoads = 0;
};

// While it lives, the skin manager makes a CTestSkin for every skin name it
// knows and falls back to the real readers for other names.
class CTestSkinFactory
{
 public:
  CTestSkinFactory();
  ~CTestSkinFactory();

  CTestSkinFactory(const CTestSkinFactory&) = delete;
  CTestSkinFactory& operator=(const CTestSkinFactory&) = delete;

  // Makes the name known; the behaviour can be changed until the skin is made.
  TestSkinBehaviour& Add(const wxString& name);

  // Skin names in the order the manager asked for them, with repeats.
  wxArrayString m_Created;

 private:
  std::map<wxString, TestSkinBehaviour> m_Behaviours;
};
