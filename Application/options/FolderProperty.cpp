#include "options/FolderProperty.h"

#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxFolderProperty, wxFileProperty);

wxFolderProperty::wxFolderProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxFileProperty(label, name, value)
{
  // The file row shows only a file's name; of a folder the whole path counts.
  m_flags |= wxPG_PROP_SHOW_FULL_FILENAME;
}

wxFolderProperty::~wxFolderProperty() = default;

wxPGEditorDialogAdapter* wxFolderProperty::GetEditorDialog() const
{
  return new wxPGFolderDialogAdapter();
}

wxString wxFolderProperty::GetDialogTitle() const
{
  return m_dlgTitle;
}

wxString wxFolderProperty::GetInitialPath() const
{
  return m_initialPath;
}

wxPGFolderDialogAdapter::~wxPGFolderDialogAdapter() = default;

bool wxPGFolderDialogAdapter::DoShowDialog(wxPropertyGrid* grid, wxPGProperty* property)
{
  const wxString value = property->GetValueAsString(wxPG_FULL_VALUE);
  // The file property's base keeps "DialogTitle" and "InitialPath" in
  // members of its own rather than among the attributes.
  wxString title, start;
  if (auto* folder = wxDynamicCast(property, wxFolderProperty))
  {
    title = folder->GetDialogTitle();
    start = folder->GetInitialPath();
  }
  if (title.empty())
    title = _("Choose a directory");
  if (start.empty())
    start = value;

  wxDirDialog dialog(grid, title, start, wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  SetValue(wxVariant(dialog.GetPath(), wxString()));
  return true;
}
