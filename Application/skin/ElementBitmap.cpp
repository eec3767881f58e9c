#include "skin/ElementBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "config/Config.h"
#include "util/Log.h"
#include "util/ImageTools.h"
#include "util/Util.h"

namespace
{
struct IntKey
{
  const wchar_t* key;
  int CElementBitmap::*field;
};

struct DoubleKey
{
  const wchar_t* key;
  double CElementBitmap::*field;
};

const IntKey c_IntKeys[] = {
    {L"opacity", &CElementBitmap::m_Opacity},
    {L"frames", &CElementBitmap::m_FrameCount},
};

const DoubleKey c_DoubleKeys[] = {
    {L"hue", &CElementBitmap::m_Hue},           {L"saturation", &CElementBitmap::m_Saturation},
    {L"value", &CElementBitmap::m_Value},       {L"brightness", &CElementBitmap::m_Brightness},
    {L"contrast", &CElementBitmap::m_Contrast}, {L"rotate", &CElementBitmap::m_Rotation},
};

template <typename Entry, size_t N>
const Entry* FindKey(const Entry (&table)[N], const wxString& key)
{
  for (const Entry& entry : table)
  {
    if (key.IsSameAs(entry.key, false))
      return &entry;
  }
  return nullptr;
}

// The number at the start of the text, as the toolkit reads it, even when
// more follows; a text that starts with no number gives 0. Kept within int
// so that a huge value in a script cannot wrap around.
int ReadLeadingInt(const wxString& text)
{
  long number = 0;
  text.ToLong(&number, 10);
  return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

// Both spellings of the language placeholder: "%25L" is the form that
// reaches us inside an escaped location of the virtual file system.
bool HasLanguagePlaceholder(const wxString& fileName)
{
  return fileName.Contains(L"%L") || fileName.Contains(L"%25L");
}

wxString ReplaceLanguage(wxString fileName, const wxString& language)
{
  fileName.Replace(L"%L", language);
  fileName.Replace(L"%25L", language);
  return fileName;
}

// Empty until the application installs its source.
CElementBitmap::LanguageSource& ProgramLanguage()
{
  static CElementBitmap::LanguageSource source;
  return source;
}

// The skin language setting, else the name of the program's own language.
wxString SkinLanguage(const CConfig& settings)
{
  wxString language = settings.m_SkinLanguage.m_Value;
  if (language.empty() && ProgramLanguage())
    language = ProgramLanguage()();
  return language;
}

std::unique_ptr<wxFSFile> OpenForReading(const wxString& location)
{
  // A missing file is our own error line, not the toolkit's.
  wxLogNull quiet;
  wxFileSystem fileSystem;
  return std::unique_ptr<wxFSFile>(fileSystem.OpenFile(location, wxFS_READ | wxFS_SEEKABLE));
}

wxImage Decode(wxFSFile& file, const wxString& fileName)
{
  // The toolkit's decoders complain through its own log; a file we cannot
  // use gets one line of ours instead.
  wxLogNull quiet;
  wxImage image;
  image.LoadFile(*file.GetStream(), static_cast<wxBitmapType>(CUtil::GetBitmapType(fileName)), -1);
  return image;
}
}  // namespace

CElementBitmap::CElementBitmap(const wxString& id, const CConfig& settings)
    : CElement(id), m_Settings(settings)
{
}

CElementBitmap::~CElementBitmap() = default;

void CElementBitmap::SetProgramLanguageSource(LanguageSource source)
{
  ProgramLanguage() = std::move(source);
}

void CElementBitmap::Set(const wxString& key, const wxString& value)
{
  if (key.IsSameAs(L"file", false))
    m_FileName = value;
  else if (const IntKey* entry = FindKey(c_IntKeys, key))
    this->*entry->field = ReadLeadingInt(value);
  else if (const DoubleKey* entry = FindKey(c_DoubleKeys, key))
    this->*entry->field = CUtil::ToDouble(value);
  else
  {
    CElement::Set(key, value);
    return;
  }
  m_Frames.clear();
}

wxString CElementBitmap::Get(const wxString& key)
{
  if (key.IsSameAs(L"file", false))
    return m_FileName;
  if (const IntKey* entry = FindKey(c_IntKeys, key))
    return wxString::Format(L"%i", this->*entry->field);
  if (const DoubleKey* entry = FindKey(c_DoubleKeys, key))
    return wxString::Format(L"%f", this->*entry->field);
  return CElement::Get(key);
}

wxImage* CElementBitmap::GetImage(int frame)
{
  if (m_Frames.empty())
    Load();
  if (frame >= 0 && static_cast<size_t>(frame) < m_Frames.size())
    return m_Frames[frame].get();
  CLog::ErrorArgs(L"Bitmap (%s) with frame %i couldn't be found.", m_ID, frame);
  return nullptr;
}

bool CElementBitmap::HasImage(int frame)
{
  // Through the virtual slot, so that elements that build their image
  // (gradients, solids) build it here.
  if (m_Frames.empty())
    GetImage(0);
  return frame >= 0 && static_cast<size_t>(frame) < m_Frames.size() && m_Frames[frame];
}

void CElementBitmap::SetImage(wxImage* image, int frame)
{
  std::unique_ptr<wxImage> owned(image);
  if (frame < 0)
    return;
  if (m_Frames.size() <= static_cast<size_t>(frame))
    m_Frames.resize(static_cast<size_t>(frame) + 1);
  m_Frames[frame] = std::move(owned);
}

wxImage* CElementBitmap::Rotate(wxImage* image)
{
  if (m_Rotation == 0 || image == nullptr)
    return image;
  std::unique_ptr<wxImage> source(image);
  // A script can hand us "nan" or "inf", which has no size to turn into.
  if (!std::isfinite(m_Rotation) || !source->IsOk())
    return source.release();

  // This value of pi, not a closer one: the sizes of turned images depend on it.
  const double angle = m_Rotation * 3.14159265 / 180;
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  const double sine = std::sin(angle);
  const double cosine = std::cos(angle);
  auto spread = [](std::initializer_list<double> values)
  { return static_cast<int>(std::max(values) - std::min(values)); };
  const int newWidth = spread({0.0, width * cosine, height * sine, width * cosine + height * sine});
  const int newHeight = spread({0.0, width * sine, height * cosine, width * sine + height * cosine});

  auto turned = std::make_unique<wxImage>(CImageTools::CreateImage(newWidth, newHeight, 0));
  if (!turned->IsOk())
    return source.release();  // too large to make; CreateImage has logged it
  CImageTools::RotateBlit(angle, *source, wxPoint(width / 2, height / 2), *turned,
                          wxPoint(static_cast<int>(newWidth * 0.5), static_cast<int>(newHeight * 0.5)),
                          CImageTools::c_SmoothMode);
  return turned.release();
}

std::unique_ptr<wxFSFile> CElementBitmap::OpenFile()
{
  if (HasLanguagePlaceholder(m_FileName))
  {
    // Resolved once: the name that worked (or the English one) is kept.
    const wxString language = SkinLanguage(m_Settings);
    if (!language.empty())
    {
      const wxString candidate = ReplaceLanguage(m_FileName, language);
      if (std::unique_ptr<wxFSFile> file = OpenForReading(candidate))
      {
        m_FileName = candidate;
        return file;
      }
    }
    m_FileName = ReplaceLanguage(m_FileName, L"English");
  }
  return OpenForReading(m_FileName);
}

void CElementBitmap::Load()
{
  if (m_FileName.empty())
  {
    CLog::Error(L"Bitmap is missing a filename.");
    return;
  }
  std::unique_ptr<wxFSFile> file = OpenFile();
  if (!file)
  {
    CLog::ErrorArgs(L"Unable to open file: %s", m_FileName);
    return;
  }
  wxImage image = Decode(*file, m_FileName);
  if (!image.IsOk())
  {
    CLog::ErrorArgs(L"Unable to create bitmap: %s", m_FileName);
    return;
  }
  if (!image.HasAlpha())
  {
    image.SetAlpha();
    memset(image.GetAlpha(), 255, static_cast<size_t>(image.GetWidth()) * image.GetHeight());
  }
  if (m_Opacity != 100)
    CImageTools::MultiplyAlpha(m_Opacity / 100.0, image);
  CImageTools::ChangeImage(image, m_Hue, m_Saturation, m_Value, m_Brightness, m_Contrast);

  if (m_FrameCount < 2)
    m_Frames.emplace_back(Rotate(new wxImage(image)));
  else
    CutFrames(image);
}

void CElementBitmap::CutFrames(const wxImage& image)
{
  // Wider than high is a row of frames; square or higher a column.
  const bool horizontal = image.GetWidth() > image.GetHeight();
  const int length = horizontal ? image.GetWidth() : image.GetHeight();
  // More frames than pixels are capped at one pixel each: a strip never
  // yields a frame without size.
  const int frames = std::min(m_FrameCount, length);
  if (frames < 1)
    return;
  const int cell = length / frames;
  if (static_cast<long long>(length / m_FrameCount) * m_FrameCount != length)
  {
    CLog::ErrorArgs(horizontal ? L"Bitmap \"%s\" has illegal width (%i). Unable to divide it to %i frames."
                               : L"Bitmap \"%s\" has illegal height (%i). Unable to divide it to %i frames.",
                    m_FileName, length, m_FrameCount);
  }
  m_Frames.emplace_back();  // index 0 stays empty: frames count from 1
  for (int i = m_IgnoreFirstFrame ? 1 : 0; i < frames; i++)
  {
    const wxRect rect = horizontal ? wxRect(i * cell, 0, cell, image.GetHeight())
                                   : wxRect(0, i * cell, image.GetWidth(), cell);
    m_Frames.emplace_back(Rotate(new wxImage(CImageTools::GetSubImage(rect, image))));
  }
}
