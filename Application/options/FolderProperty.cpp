#include "options/FolderProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(wxFolderProperty, wxFileProperty);

wxFolderProperty::wxFolderProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxFileProperty(label, name, value)
{
}

wxFolderProperty::~wxFolderProperty() = default;

wxPGEditorDialogAdapter* wxFolderProperty::GetEditorDialog() const
{
  return new wxPGFolderDialogAdapter();
}

wxPGFolderDialogAdapter::~wxPGFolderDialogAdapter() = default;

bool wxPGFolderDialogAdapter::DoShowDialog(wxPropertyGrid* /*grid*/, wxPGProperty* /*property*/)
{
  // TODO: filled in with the folder property
  return false;
}
