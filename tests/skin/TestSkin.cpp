/*
 * Answers the skin manager's and the windows' calls from a TestSkinBehaviour instead of from
 * files. The factory installs a reader function that looks the requested name up among the added
 * behaviours and builds a CTestSkin from the match. The skin then creates real window objects, or
 * null, as its behaviour says, and counts some of the calls it gets. Names must be added before
 * the manager asks for them, and the factory must outlive that use.
 */
#include "TestSkin.h"

#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "skin/TrayIconBinding.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "common/TestViews.h"

const wchar_t* const CTestSkin::c_TrayElement = L"test.trayicon";

CTestSkin::CTestSkin(const wxString& name, const TestSkinBehaviour& behaviour)
    : CSkin(name, testing_seams::Views()), m_Behaviour(behaviour)
{
}

bool CTestSkin::LoadSkin(bool /*describeOnly*/)
{
  // The hook runs before the result is decided, so a test can look at the program's state even for
  // a load that fails.
  if (m_Behaviour.whileLoading)
    m_Behaviour.whileLoading();
  return !m_Behaviour.loadFails;
}

bool CTestSkin::ReadElements()
{
  // With elementsFail set the base class is not called at all, so nothing of its reading happens.
  return !m_Behaviour.elementsFail && CSkin::ReadElements();
}

bool CTestSkin::ReadColors()
{
  ++m_ColorReads;
  return false;
}

void CTestSkin::ReadCategories(bool /*templatesOnly*/) {}

std::unique_ptr<CWindowContainer> CTestSkin::CreateWindow(const wxString& id)
{
  // The part before the first dot is compared with case, so "Clock.1" is found as "Clock" but
  // "clock.1" is not. The window still gets the full id.
  if (m_Behaviour.windows.Index(id.BeforeFirst('.'), true) == wxNOT_FOUND)
    return nullptr;
  return std::make_unique<CWindowContainer>(id, this, m_Context);
}

std::unique_ptr<CWindowTooltip> CTestSkin::CreateTooltip()
{
  return m_Behaviour.tooltip ? std::make_unique<CWindowTooltip>(this, m_Context) : nullptr;
}

void CTestSkin::InitializeTrayIcon(CTrayIconBinding& icon)
{
  icon.Initialize(this);
  icon.SetElement(c_TrayElement);
}

std::unique_ptr<CWindowAlarm> CTestSkin::CreateAlarm()
{
  return m_Behaviour.alarm ? std::make_unique<CWindowAlarm>(this, m_Context) : nullptr;
}

std::unique_ptr<CWindowContainer> CTestSkin::CreateToday()
{
  return m_Behaviour.today ? std::make_unique<CWindowContainer>(L"Today", this, m_Context) : nullptr;
}

std::unique_ptr<SkinInfo> CTestSkin::GetSkinInfo()
{
  auto info = std::make_unique<SkinInfo>();
  info->windows = m_Behaviour.windows;
  info->defaultWindows = m_Behaviour.defaultWindows;
  info->support = SkinInfo::SUPPORT_XML | SkinInfo::SUPPORT_TRAY_ICON;
  if (m_Behaviour.tooltip)
    info->support |= SkinInfo::SUPPORT_TOOLTIP;
  if (m_Behaviour.alarm)
    info->support |= SkinInfo::SUPPORT_ALARM;
  if (m_Behaviour.today)
    info->support |= SkinInfo::SUPPORT_TODAY;
  if (m_Behaviour.describe)
    m_Behaviour.describe(*info);
  return info;
}

void CTestSkin::LoadScripts(lua_State* /*state*/)
{
  ++m_ScriptLoads;
  if (m_Behaviour.whileLoadingScripts)
    m_Behaviour.whileLoadingScripts();
}

CTestSkinFactory::CTestSkinFactory()
{
  // The function keeps a pointer to this factory, which is why the class can't be copied and the
  // destructor takes the function out again.
  CSkinManager::SetReaderFactory([this](const wxString& /*path*/, const wxString& name) -> std::unique_ptr<CSkin> {
    auto known = m_Behaviours.find(name);
    if (known == m_Behaviours.end())
      return nullptr;
    m_Created.Add(name);
    // The skin copies the behaviour, so later changes through the reference from Add affect only
    // skins made afterwards.
    return std::make_unique<CTestSkin>(name, known->second);
  });
}

CTestSkinFactory::~CTestSkinFactory()
{
  CSkinManager::SetReaderFactory(nullptr);
}

TestSkinBehaviour& CTestSkinFactory::Add(const wxString& name)
{
  return m_Behaviours[name];
}
