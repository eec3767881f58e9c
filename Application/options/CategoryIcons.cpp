#include "options/CategoryIcons.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/regex.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "util/Log.h"
#include "util/PictureHeader.h"
#include "util/Util.h"

const wchar_t* const CCategoryIcons::c_DefaultPattern = L".*(\\.png|\\.jpg|\\.jpeg|\\.bmp)";

namespace
{
const wchar_t* const c_PackageExtension = L"p2skin";
const wchar_t* const c_ZipPrefix = L"#zip:/";

void EnsureArchiveHandler()
{
  if (!wxFileSystem::HasHandlerForPath(L"file:/x.zip#zip:/x"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

wxString LastComponent(const wxString& path)
{
  return path.AfterLast(L'/');
}

// A decoder allocates what the header declares, a few bytes can claim a
// picture of gigabytes: the size is read first, and a picture whose size
// cannot be read is not decoded at all.
wxImage DecodePicture(const wxMemoryBuffer& bytes, int type, const wxString& origin)
{
  const wxSize size = CPictureHeader::ReadSize(bytes.GetData(), bytes.GetDataLen());
  if (size.x <= 0 || size.y <= 0 || size.x > CCategoryIcons::c_MaxPictureSide ||
      size.y > CCategoryIcons::c_MaxPictureSide)
  {
    CLog::WarningArgs(L"CCategoryIcons: \"%s\" is no picture of a known kind and size (%i x %i); not shown",
                      origin, size.x, size.y);
    return wxImage();
  }
  wxMemoryInputStream input(bytes.GetData(), bytes.GetDataLen());
  wxImage image;
  wxLogNull quiet;  // a picture that does not decode stays empty
  image.LoadFile(input, static_cast<wxBitmapType>(type));
  return image;
}
}  // namespace

void CCategoryIcons::CompilePattern(const wxString& text, wxRegEx& pattern)
{
  if (!text.empty())
  {
    bool compiled = false;
    {
      // The toolkit would report the error in a box of its own.
      wxLogNull quiet;
      compiled = pattern.Compile(text, wxRE_ADVANCED | wxRE_ICASE);
    }
    if (compiled)
      return;
    CLog::WarningArgs(L"CCategoryIcons::CompilePattern(): Invalid file name pattern \"%s\"; using the default", text);
  }
  pattern.Compile(c_DefaultPattern, wxRE_ADVANCED | wxRE_ICASE);
}

void CCategoryIcons::ScanSkinIcons(const wxString& skinPath, const CCustomCategorySettingArray& settings,
                                   const wxString& customIconFolder, CCategoryImageMap& icons)
{
  const wxFileName skin(skinPath);
  for (const auto& setting : settings)
  {
    if (setting->m_Type != L"image")
      continue;
    wxRegEx pattern;
    CompilePattern(setting->m_Values, pattern);
    if (skin.GetExt() == c_PackageExtension)
      ScanZip(skin, pattern, setting->m_Path, setting->m_Name, icons);
    else
    {
      wxString folder = setting->m_Path;
      folder.Replace(L"\\", L"/");
      ScanFolder(skin, pattern, folder, setting->m_Name, icons);
    }
  }

  if (!customIconFolder.empty())
  {
    wxString folder = customIconFolder;
    CUtil::AddPathSeparator(folder);
    wxRegEx pattern;
    CompilePattern(wxString(), pattern);
    ScanFolder(wxFileName(folder), pattern, wxString(), wxString(), icons);
  }
}

void CCategoryIcons::ScanZip(const wxFileName& package, const wxRegEx& pattern, const wxString& folder,
                             const wxString& settingName, CCategoryImageMap& icons)
{
  const wxString path = package.GetFullPath();
  CLog::DebugArgs(L"Scanning skin for images: %s", path);
  wxFFileInputStream input(path, L"rb");
  if (!input.IsOk())
    return;
  wxZipInputStream zip(input, wxConvLocal);

  wxString prefix = folder;
  prefix.Replace(L"\\", L"/");
  // A template without a path declares "/" (the skin reader ends every path
  // with a separator), but no entry name starts with one: taken as it is,
  // the package's top level would offer nothing.
  if (prefix.StartsWith(L"/"))
    prefix.Remove(0, 1);

  EnsureArchiveHandler();
  wxFileSystem fileSystem;
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    const wxString name = entry->GetName(wxPATH_UNIX);
    if (!name.StartsWith(prefix) || !pattern.Matches(name))
      continue;
    CLog::DebugArgs(L"Included %s", name);
    const wxString fileName = LastComponent(name);
    if (icons.count(fileName))
      continue;

    const wxString address = L"file:" + CUtil::EncodePath(path) + c_ZipPrefix + name;
    std::unique_ptr<wxFSFile> file(fileSystem.OpenFile(address, wxFS_READ));
    if (!file || !file->GetStream())
    {
      CLog::WarningArgs(L"Unable to open the file: %s", address);
      continue;
    }
    wxMemoryBuffer bytes;
    wxImage image;
    if (CPictureHeader::ReadStream(*file->GetStream(), c_MaxPictureBytes, bytes))
      image = DecodePicture(bytes, CUtil::GetBitmapType(address), address);
    else
      CLog::WarningArgs(L"CCategoryIcons::ScanZip(): \"%s\" is too large for an icon; not shown", address);
    file.reset();
    std::unique_ptr<CategoryImage> record = CreateCategoryImage(image);
    record->m_ValuePath = c_ZipPrefix + name;
    record->m_SettingName = settingName;
    icons[fileName] = std::move(record);
  }
}

void CCategoryIcons::ScanFolder(const wxFileName& place, const wxRegEx& pattern, const wxString& folder,
                                const wxString& settingName, CCategoryImageMap& icons)
{
  const wxString listed =
      wxFileName(place.GetPath(wxPATH_GET_VOLUME) + wxFileName::GetPathSeparator() + folder).GetPath(wxPATH_GET_VOLUME);
  if (!wxDirExists(listed))
    return;
  wxDir dir;
  {
    wxLogNull quiet;
    if (!dir.Open(listed))
      return;
  }
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
  {
    if (!pattern.Matches(name))
      continue;
    // Folders, pipes and devices named like pictures are none: opening a
    // pipe would wait for a writer and stop the program.
    const wxString path = listed + wxFileName::GetPathSeparator() + name;
    if (!wxFileName::FileExists(path))
      continue;
    wxMemoryBuffer bytes;
    wxImage image;
    if (CPictureHeader::ReadRegularFile(path, c_MaxPictureBytes, bytes))
      image = DecodePicture(bytes, CUtil::GetBitmapType(name), path);
    else
      CLog::WarningArgs(
          L"CCategoryIcons::ScanFolder(): \"%s\" cannot be read or is too large for an icon; not shown",
          path);
    std::unique_ptr<CategoryImage> record = CreateCategoryImage(image);
    record->m_ValuePath = folder + name;
    record->m_SettingName = settingName;
    icons[name] = std::move(record);
  }
}

wxImage CCategoryIcons::PlaceIcon(wxImage image)
{
  // Scaling an empty picture would trip the toolkit's checks: it stays as
  // it came, and the list entry shows no picture.
  if (!image.IsOk())
    return image;
  int width = image.GetWidth();
  int height = image.GetHeight();
  if (width > c_IconSize || height > c_IconSize)
  {
    const double factor = double(c_IconSize) / std::max(width, height);
    // A very thin picture would round to nothing on its short side.
    width = std::max(1, static_cast<int>(width * factor));
    height = std::max(1, static_cast<int>(height * factor));
  }
  image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  image.Resize(wxSize(c_IconSize, c_IconSize), wxPoint((c_IconSize - width) / 2, (c_IconSize - height) / 2));
  return image;
}

std::unique_ptr<CategoryImage> CCategoryIcons::CreateCategoryImage(const wxImage& image)
{
  auto record = std::make_unique<CategoryImage>();
  const wxImage placed = PlaceIcon(image);
  if (placed.IsOk())
    record->m_Bitmap = wxBitmap(placed);
  return record;
}
