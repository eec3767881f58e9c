// Precompiled header: the toolkit headers that nearly every file includes.
#pragma once

#ifdef __cplusplus
#include <wx/wx.h>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/hashset.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <string>
#include <vector>
#endif
