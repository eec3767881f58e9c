// COpenEditors: the list the item editors join while they are open, so that
// the outcome of a background write reaches the editor that asked for it.
// The editors find it as their host's command window; whoever keeps the list
// there implements this (the control window). GUI thread only.
#pragma once

class CDialogComponent;

class COpenEditors
{
 public:
  virtual ~COpenEditors() = default;

  // The editor is not owned; it leaves before it is destroyed.
  virtual void AddEditor(CDialogComponent* editor) = 0;
  virtual void RemoveEditor(CDialogComponent* editor) = 0;
};
