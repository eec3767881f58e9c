// CDialogAlarm: the small modal dialog that chooses the sound of one alarm
// row: the default alarm sound, a sound file or program of the user's own,
// or no sound; it previews the default and the chosen file. Created, shown
// and destroyed by CDialogComponent::ChooseAlarmSound. GUI thread only.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "dialogs/DialogComponent.h"

class wxButton;
class wxRadioButton;
class wxTextCtrl;

class CDialogAlarm : public wxDialog
{
 public:
  CDialogStores m_Stores;  // what the dialog was opened with

  // The window name, by which a closing editor finds an open chooser.
  static constexpr const wchar_t* c_WindowName = L"AlarmSound";

  CDialogAlarm(wxWindow* parent, const ViewContext& context);

  void SetChoice(eAlarmChoice choice);
  eAlarmChoice GetChoice() const;
  // False: only the default sound may be chosen.
  void EnableCustom(bool enable);
  void UpdateControls();

  // A path ending in a sound suffix plays through the sound player (any
  // playing preview stops first); any other path is started as a program
  // from an argument vector, never through a shell, when `mayRun` (the
  // user typed or chose it here), else tried as a sound. Returns at once.
  static void PlaySound(const wxString& path, bool mayRun = true);
  // Whether the path names a sound file by its last three characters.
  static bool IsSoundFile(const wxString& path);
  // Stops a preview that still plays.
  static void StopSound();
  // The sound file a preview plays, "" when none plays.
  static wxString GetPlaying();
  // Tests answer the browse dialog here: the chosen path, "" for Cancel.
  static std::function<wxString(wxWindow* parent, const wxString& folder)> c_FileChooser;

  void OnCustomBrowse(wxCommandEvent& event);
  void OnCustomPreview(wxCommandEvent& event);
  void OnDefaultPreview(wxCommandEvent& event);
  void OnRadioButton(wxCommandEvent& event);
  void OnTextChanged(wxCommandEvent& event);

  wxRadioButton* m_radioDefault = nullptr;        // 1000
  wxRadioButton* m_radioCustom = nullptr;         // 1001
  wxRadioButton* m_radioNoSound = nullptr;        // 1002
  wxButton* m_buttonPreviewDefault = nullptr;     // 1004
  wxTextCtrl* m_textCtrlFile = nullptr;           // 1005
  wxButton* m_buttonBrowse = nullptr;             // 1006
  wxButton* m_buttonPreviewCustom = nullptr;      // 1007
};
