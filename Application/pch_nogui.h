// Precompiled header of the libraries below the windows: the toolkit's
// non-GUI headers only. Including the toolkit's GUI header leaves every
// object file with references into the GUI library, so a program made only
// of the lower layers (the model's tests and benchmarks) would load GTK.
#pragma once

#ifdef __cplusplus
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/hashset.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <string>
#include <vector>
#endif
