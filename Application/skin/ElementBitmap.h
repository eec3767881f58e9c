// CElementBitmap: an image file of the skin, loaded when it is first drawn,
// optionally chosen by language, made translucent, colour-filtered, cut into
// a strip of frames and rotated, and kept until one of its properties
// changes. Base of the bitmap font, the gradient and the solid colour.
// Owned by its skin; GUI thread only.
//
// Frame addressing: with a frame count below 2 the image is frame 0. With 2
// or more frames index 0 is an empty slot and the frames follow from index 1
// (index k is frame k - 1 of the strip, or frame k with the ignore-first-frame
// flag). Buttons rely on this.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "skin/Element.h"

class wxFSFile;
class CConfig;

class CElementBitmap : public CElement
{
 public:
  // `settings`: its skin's; their skin language resolves the language
  // placeholder of a file name.
  CElementBitmap(const wxString& id, const CConfig& settings);
  ~CElementBitmap() override;

  // Keys: "file", "opacity", "hue", "saturation", "value", "brightness",
  // "contrast", "frames", "rotate". A recognised key drops the loaded frames.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Loads the image when no frame is loaded. Borrowed (the element keeps
  // it); may be null: an empty slot gives null quietly, an index outside the
  // list null with an error line. Indexes are 0 and up.
  virtual wxImage* GetImage(int frame);

  // True when the frame slot exists and holds an image; loads first (through
  // GetImage(0)) when nothing is loaded.
  bool HasImage(int frame);

  // False for elements that build one picture for every frame (solids,
  // gradients): they keep no frame list, so HasImage never answers for them.
  virtual bool HasFrames() const { return true; }

  // Gives the element a ready image at an index of 0 or more; takes
  // ownership and replaces an image already at that index. The list grows
  // with empty slots as needed; a negative index frees the image.
  void SetImage(wxImage* image, int frame);

  // The image itself when the rotation is 0 (or not a finite number) or the
  // image is null; otherwise a new rotated image, and the one passed in is
  // deleted.
  wxImage* Rotate(wxImage* image);

  // Where the name of the program's language comes from: asked when a file
  // name holds the language placeholder and no skin language is set. The
  // application object installs it for its lifetime; without one the name
  // is empty and the placeholder becomes "English".
  using LanguageSource = std::function<wxString()>;
  static void SetProgramLanguageSource(LanguageSource source);

  // Fields the skin readers fill directly.
  std::vector<std::unique_ptr<wxImage>> m_Frames;  // empty until loaded
  bool m_IgnoreFirstFrame = false;
  wxString m_FileName;  // a path or a location in the virtual file system
  int m_Opacity = 100;  // percent
  double m_Hue = 0.0;
  double m_Saturation = 0.0;
  double m_Value = 0.0;
  double m_Brightness = 0.0;
  double m_Contrast = 0.0;
  int m_FrameCount = 1;
  double m_Rotation = 0.0;  // degrees

 private:
  // Fills the frame list from the file; a failure is logged and leaves the
  // list empty, so the next request tries again.
  void Load();
  // Opens the file, resolving a language placeholder in its name for good.
  std::unique_ptr<wxFSFile> OpenFile();
  // Appends the empty slot 0 and then the frames cut from the strip.
  void CutFrames(const wxImage& image);

  const CConfig& m_Settings;
};
