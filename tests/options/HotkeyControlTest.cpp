// The hotkey field: key names, the inert conversions and the Windows keys'
// release.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "options/HotkeyControl.h"

TEST(HotkeyControlKeys, EachKeyCodeHasItsName)
{
  // The ends of each run pin its arithmetic: F1 is 340, so F12 is 351 and F24 is 363, and 324 to
  // 333 repeat the digits 0 to 9. Letters keep their case. The unnamed codes next to a run, such
  // as '@' before 'A' or 334 after the second "9", catch a bound that is off by one.
  const std::pair<int, const wchar_t*> cases[] = {
      {'A', L"A"},     {'Z', L"Z"},         {'a', L"a"},          {'z', L"z"},        {'0', L"0"},
      {'9', L"9"},     {8, L"Back"},        {9, L"Tab"},          {13, L"Return"},    {27, L"Esc"},
      {32, L"Space"},  {127, L"Delete"},    {312, L"End"},        {313, L"Home"},     {314, L"Left"},
      {315, L"Up"},    {316, L"Right"},     {317, L"Down"},       {322, L"Insert"},   {324, L"0"},
      {333, L"9"},     {340, L"F1"},        {351, L"F12"},        {363, L"F24"},      {364, L"NumLock"},
      {365, L"ScrollLock"}, {366, L"Page Up"}, {367, L"Page Down"}, {387, L"*"},     {388, L"+"},
      {389, L"."},     {390, L"-"},         {391, L","},          {392, L"/"},
      // Keys without a name, among them the neighbours of named ranges.
      {318, L""},      {323, L""},          {334, L""},           {393, L""},         {'@', L""},
      {'[', L""},      {'`', L""},          {'{', L""},           {0, L""},           {-1, L""},
  };
  for (const auto& [code, name] : cases)
  {
    SCOPED_TRACE(code);
    EXPECT_EQ(name, CHotkeyControl::ConvertKeycode(code));
  }
}

TEST(HotkeyControlKeys, HotkeysAreInertOnThisPlatform)
{
  // Key, modifier and function are all filled in, so the empty text cannot be put down to an empty
  // definition.
  HotkeyDefinition hotkey;
  hotkey.m_KeyCode = 'T';
  hotkey.m_Modifier = 2;
  hotkey.m_Function = L"Hotkey_Show_Today";
  EXPECT_EQ(L"", CHotkeyControl::ConvertHotkeyDefinitionToString(hotkey));
  EXPECT_EQ(340, CHotkeyControl::ConvertKeycodeToVK(340));
}

TEST(HotkeyControlWindow, IsMadeByNameAndForgetsTheWindowsKeyWhenReleased)
{
  // The lookup goes through the toolkit's run-time class table and gives null for a class that is
  // not registered there.
  wxObject* made = wxCreateDynamicObject(L"CHotkeyControl");
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(wxTextCtrl)));
  // This object was never given a parent window, so nothing else would delete it.
  delete made;

  auto* frame = new wxFrame(nullptr, wxID_ANY, L"Hotkey");
  auto* field = new CHotkeyControl(frame, 1302);
  const std::pair<int, bool> cases[] = {{'A', true}, {WXK_WINDOWS_LEFT, false}, {WXK_WINDOWS_RIGHT, false}};
  for (const auto& [key, stillDown] : cases)
  {
    SCOPED_TRACE(key);
    // Set anew for each key, because a Windows key's release clears it and would spoil the next
    // case.
    field->m_WindowsKeyDown = true;
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = key;
    up.SetId(field->GetId());
    // ProcessEvent runs the handlers before it returns, so the flag can be read at once.
    field->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(stillDown, field->m_WindowsKeyDown);
  }
  // Destroying the frame takes the field with it, so the field is not deleted separately.
  frame->Destroy();
}
