// wxFolderProperty: a property-grid row whose value is a folder path, typed
// or chosen with the directory chooser; wxPGFolderDialogAdapter is the
// chooser the grid opens for its button. The grid owns both. GUI thread only.
#pragma once

#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>

class wxFolderProperty : public wxFileProperty
{
  wxDECLARE_DYNAMIC_CLASS(wxFolderProperty);

 public:
  wxFolderProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                   const wxString& value = wxString());
  ~wxFolderProperty() override;

  // A new adapter the grid owns.
  wxPGEditorDialogAdapter* GetEditorDialog() const override;

  // The attributes "DialogTitle" and "InitialPath"; empty when not set.
  wxString GetDialogTitle() const;
  wxString GetInitialPath() const;
};

class wxPGFolderDialogAdapter : public wxPGEditorDialogAdapter
{
 public:
  ~wxPGFolderDialogAdapter() override;

  // True when a folder was chosen; the adapter's value then holds it.
  bool DoShowDialog(wxPropertyGrid* grid, wxPGProperty* property) override;
};
