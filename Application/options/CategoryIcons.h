// CCategoryIcons: the pictures a skin offers for its "image" category
// settings, collected once when the category settings dialog opens: from
// the skin (a package or a folder) and then from the user's custom icon
// folder, each turned into a 24 x 24 bitmap with the value path a category
// stores when the picture is chosen. No window is involved; the scan reads
// files and the toolkit's virtual file system. GUI thread only (bitmaps).
#pragma once

#include <memory>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include "model/CategoryManager.h"

class wxFileName;
class wxRegEx;

// One scanned picture.
struct CategoryImage
{
  wxString m_SettingName;  // the image setting that found it; empty for the custom icon folder
  wxString m_ValuePath;    // what the category stores when it is chosen
  wxBitmap m_Bitmap;       // 24 x 24; empty when the picture did not decode
};

// File name (last path component, with its extension) -> its picture; one
// entry per file name, whatever folder or setting it came from.
using CCategoryImageMap = std::unordered_map<wxString, std::unique_ptr<CategoryImage>, wxStringHash, wxStringEqual>;

class CCategoryIcons
{
 public:
  CCategoryIcons() = delete;

  // Edge of the square every icon is placed in, in pixels.
  static const int c_IconSize = 24;
  // Pictures beyond these are far larger than an icon and are not decoded
  // (their entry shows no picture): the largest side in pixels, and the
  // largest file in bytes.
  static const int c_MaxPictureSide = 2048;
  static const size_t c_MaxPictureBytes = 8 * 1024 * 1024;
  // The file names a setting without a pattern of its own offers.
  static const wchar_t* const c_DefaultPattern;

  // Fills `icons` for a skin at `skinPath` (a ".p2skin" package, a skin
  // folder's "skin.xml" or an older skin's INI file): each "image" setting
  // in declaration order, then `customIconFolder` when not empty, whose
  // pictures take the place of the skin's of the same file name.
  static void ScanSkinIcons(const wxString& skinPath, const CCustomCategorySettingArray& settings,
                            const wxString& customIconFolder, CCategoryImageMap& icons);
  // Adds the pictures of a package whose entry names start with `folder`
  // and match `pattern`; of one file name the first in archive order stays.
  static void ScanZip(const wxFileName& package, const wxRegEx& pattern, const wxString& folder,
                      const wxString& settingName, CCategoryImageMap& icons);
  // Adds the matching names of the folder `folder` below the directory of
  // `place` (not recursive) that are regular files (links followed); each
  // replaces an entry of the same name.
  static void ScanFolder(const wxFileName& place, const wxRegEx& pattern, const wxString& folder,
                         const wxString& settingName, CCategoryImageMap& icons);
  // A record holding the picture as a 24 x 24 bitmap, both texts empty.
  static std::unique_ptr<CategoryImage> CreateCategoryImage(const wxImage& image);
  // The picture scaled down to fit 24 x 24 (never up) and centred on a
  // transparent 24 x 24 square. A picture that is not ok comes back as it
  // was: empty and unscaled.
  static wxImage PlaceIcon(wxImage image);
  // Compiles a file-name pattern from a skin, ignoring case; an empty or
  // invalid one (logged as a warning) gives the default pattern.
  static void CompilePattern(const wxString& text, wxRegEx& pattern);
};
