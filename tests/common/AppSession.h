// Hands the application object a session of loaded skins as a refresh would,
// for tests that build the skin set themselves. Tests of the window layers
// and above that run against the application object only.
#pragma once

#include <memory>

#include "shell/Plumetra.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace test_app
{
// `skins` (none: an empty set) become the application's, in a session over
// its window manager, in place of any it had.
inline CSkinSession& InstallSession(CPlumetra& app, std::unique_ptr<SkinData> skins = nullptr)
{
  app.m_Session.reset();
  app.m_Session =
      std::make_unique<CSkinSession>(skins ? std::move(skins) : std::make_unique<SkinData>(), app.m_WindowManager.get());
  return *app.m_Session;
}

// A window added to the installed set after it was made joins its session.
template <class Window>
Window* AddWindow(CPlumetra& app, std::unique_ptr<Window> window)
{
  Window* added = window.get();
  added->JoinSession(*app.m_Session);
  app.m_Session->Skins().windows.push_back(std::move(window));
  return added;
}
}  // namespace test_app
