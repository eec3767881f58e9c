// The helpers of CUtil that need the toolkit's GUI library (colours and
// pictures), apart from its text helpers: code that only reads and writes
// text, as the model does, then links none of it.
#include "util/Util.h"

#include <memory>
#include <unordered_map>

#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/log.h>

#include "util/Log.h"

// ---- Colours ----

wxString CUtil::CreateColor(const wxColour& colour)
{
  return CreateColor(colour, colour.Alpha());
}

wxString CUtil::CreateColor(const wxColour& colour, int alpha)
{
  return wxString::Format(L"%i,%i,%i,%i", colour.Red(), colour.Green(), colour.Blue(), alpha);
}

wxColour CUtil::ParseColor(const wxString& text)
{
  wxArrayInt parts = ParseInts(text, L',');
  while (parts.size() < 4) parts.Add(255);
  return wxColour(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF, parts[3] & 0xFF);
}

wxColour CUtil::ParseColor(const wxString& text, int& alpha)
{
  wxArrayInt parts = ParseInts(text, L',');
  while (parts.size() < 4) parts.Add(255);
  alpha = parts[3];
  return wxColour(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF, 255);
}

// ---- Pictures ----

wxBitmap CUtil::ReadIcon(wxString name)
{
  // Menus are made anew each time they open, each item with its icon. The
  // archive is the program's own and does not change while it runs; an
  // icon that could not be read is not kept, so each try says why again.
  // Never destroyed: bitmaps may not outlive the toolkit's GUI at exit.
  static auto* kept = new std::unordered_map<wxString, wxBitmap, wxStringHash, wxStringEqual>;
  if (auto found = kept->find(name); found != kept->end())
    return found->second;
  wxString address;
  std::unique_ptr<wxFSFile> file(OpenResource(L"icons/" + name, &address));
  if (!file)
  {
    CLog::WarningArgs(L"CUtil::ReadIcon(): Failed to load the icon: %s", address);
    return wxBitmap();
  }

  wxImage image;
  {
    // The PNG handler logs libpng's errors even when asked to be quiet; our
    // own warning below says the same with the address.
    wxLogNull quiet;
    image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
  }
  if (!image.IsOk())
  {
    CLog::WarningArgs(L"CUtil::ReadIcon(): Failed to create the icon: %s", address);
    return wxBitmap();
  }
  return kept->emplace(name, wxBitmap(image)).first->second;
}
