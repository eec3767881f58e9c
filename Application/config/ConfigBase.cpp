#include "config/ConfigBase.h"

void CConfigBase::Read() {}

void CConfigBase::Read(const wxString&, const wxString&) {}
