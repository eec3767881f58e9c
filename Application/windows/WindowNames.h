// Window names of the manager window, the debug window and the About box.
// carry them (from their dialog resources or their constructors) so that an
// open one can be found and the application can close them all.
#pragma once

constexpr const wchar_t* WINDOW_NAME_ABOUT = L"About";
constexpr const wchar_t* WINDOW_NAME_NEW_MANAGER = L"NewManager";
constexpr const wchar_t* WINDOW_NAME_DEBUG = L"DebugWindow";
