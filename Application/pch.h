// Precompiled header of the windows and everything above them: the toolkit
// headers that nearly every file includes.
#pragma once

#include "pch_nogui.h"

#ifdef __cplusplus
#include <wx/wx.h>
#endif
