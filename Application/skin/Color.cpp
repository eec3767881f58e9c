#include "skin/Color.h"

CColor::CColor(const wxString& id) : m_ID(id) {}

CColor::~CColor() = default;

void CColor::Recalc()
{
  // TODO: filled in with the skin model
}

void CColor::Set(const wxString& /*key*/, const wxString& /*value*/)
{
  // TODO: filled in with the skin model
}

wxString CColor::Get(const wxString& /*key*/)
{
  // TODO: filled in with the skin model
  return wxString();
}
