#include "common/DialogLayoutCheck.h"

#include <algorithm>
#include <sstream>

#include <glib.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "common/TestSeams.h"

namespace layout_check
{
namespace
{
// The captures alive; the writer may run on any thread that logs.
std::mutex& CapturesMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::vector<CGtkMessages*>& Captures()
{
  static std::vector<CGtkMessages*> captures;
  return captures;
}

std::string FieldText(const GLogField& field)
{
  if (!field.value)
    return std::string();
  const char* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

GLogWriterOutput Writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
  const int serious = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;
  if (level & serious)
  {
    std::string domain = "(no domain)";
    std::string message;
    for (gsize i = 0; i < count; ++i)
    {
      const std::string key = fields[i].key;
      if (key == "GLIB_DOMAIN")
        domain = FieldText(fields[i]);
      else if (key == "MESSAGE")
        message = FieldText(fields[i]);
    }
    const char* kind = (level & G_LOG_LEVEL_WARNING) ? "-WARNING: " : "-CRITICAL: ";
    std::lock_guard<std::mutex> lock(CapturesMutex());
    for (CGtkMessages* capture : Captures()) capture->Add(domain + kind + message);
  }
  return g_log_writer_default(level, fields, count, data);
}

// GLib takes one writer per process, for good: ours forwards everything to
// the default writer, so it stays installed between captures.
void InstallWriter()
{
  static std::once_flag once;
  std::call_once(once, [] { g_log_set_writer_func(&Writer, nullptr, nullptr); });
}

std::string Describe(wxWindow* window)
{
  std::string text = wxString(window->GetClassInfo()->GetClassName()).utf8_string();
  wxString label = window->GetLabel();
  if (label.empty())
    label = window->GetName();
  if (label.length() > 30)
    label = label.Left(27) + L"...";
  return text + " '" + label.utf8_string() + "'";
}

std::string Rect(const wxRect& rect)
{
  std::ostringstream text;
  text << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
  return text.str();
}

std::string Size(const wxSize& size)
{
  std::ostringstream text;
  text << size.x << "x" << size.y;
  return text.str();
}

// Which of its sides a control needs whole to show its text: none when it
// shows no text or lets the toolkit cut it on purpose.
struct TextSides
{
  bool width = false;
  bool height = false;
};

TextSides SidesShowingText(wxWindow* window)
{
  if (auto* label = wxDynamicCast(window, wxStaticText))
  {
    // An ellipsized label shortens its text by design.
    const bool ellipsized = label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
    const bool empty = label->GetLabel().empty();
    return {!ellipsized && !empty, !empty};
  }
  // wxAnyButton has no type information of its own: a cast to it would
  // take every control for a button.
  if (wxDynamicCast(window, wxButton) || wxDynamicCast(window, wxToggleButton))
    return {!window->GetLabel().empty(), true};
  if (wxDynamicCast(window, wxCheckBox) || wxDynamicCast(window, wxRadioButton) ||
      wxDynamicCast(window, wxRadioBox) || wxDynamicCast(window, wxChoice) || wxDynamicCast(window, wxComboBox) ||
      wxDynamicCast(window, wxSpinCtrl) || wxDynamicCast(window, wxSpinCtrlDouble))
    return {true, true};
  if (auto* box = wxDynamicCast(window, wxStaticBox))
    return {!box->GetLabel().empty(), false};
  // A field scrolls its text sideways, but not up and down.
  if (auto* field = wxDynamicCast(window, wxTextCtrl))
    return {false, !field->IsMultiLine()};
  return {};
}

bool Scrolls(wxWindow* window)
{
  return dynamic_cast<wxScrollHelperBase*>(window) != nullptr;
}

// A control's own parts (the field and button of a date picker, say) are
// the control's business; only containers' children are looked at.
bool HoldsChildren(wxWindow* window)
{
  return !wxDynamicCast(window, wxControl) || wxDynamicCast(window, wxStaticBox) ||
         wxDynamicCast(window, wxBookCtrlBase);
}

// The toolkit's generic month calendar puts its month and year fields
// beside itself, within the rectangle it reports as its own.
bool PartOf(wxWindow* part, wxWindow* window)
{
  auto* calendar = wxDynamicCast(window, wxGenericCalendarCtrl);
  return calendar && (part == calendar->GetMonthControl() || part == calendar->GetYearControl());
}

// Shown siblings that lie over each other hide part of each other; a
// static box holds its siblings by design.
void CheckOverlaps(wxWindow* parent, const std::string& path, std::vector<std::string>& cut)
{
  std::vector<wxWindow*> shown;
  for (wxWindow* child : parent->GetChildren())
    if (child->IsShown() && !child->IsTopLevel() && !wxDynamicCast(child, wxStaticBox) &&
        child->GetSize().GetWidth() > 0 && child->GetSize().GetHeight() > 0)
      shown.push_back(child);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->GetRect().Intersects(shown[j]->GetRect()) && !PartOf(shown[i], shown[j]) &&
          !PartOf(shown[j], shown[i]))
        cut.push_back(path + " > " + Describe(shown[i]) + " at " + Rect(shown[i]->GetRect()) + " lies over " +
                      Describe(shown[j]) + " at " + Rect(shown[j]->GetRect()));
}

void Check(wxWindow* parent, const std::string& path, std::vector<std::string>& cut)
{
  if (!Scrolls(parent))
    CheckOverlaps(parent, path, cut);
  const wxSize client = parent->GetClientSize();
  for (wxWindow* child : parent->GetChildren())
  {
    if (!child->IsShown() || child->IsTopLevel())
      continue;
    const std::string here = path + " > " + Describe(child);
    const wxRect rect = child->GetRect();
    if (!Scrolls(parent) && (rect.x < 0 || rect.y < 0 || rect.GetRight() >= client.x || rect.GetBottom() >= client.y))
      cut.push_back(here + " at " + Rect(rect) + " reaches outside its parent's client area " + Size(client));
    const TextSides sides = SidesShowingText(child);
    const wxSize best = child->GetBestSize();
    if ((sides.width && rect.width < best.x) || (sides.height && rect.height < best.y))
      cut.push_back(here + " at " + Rect(rect) + " is smaller than its best size " + Size(best));
    if (HoldsChildren(child))
      Check(child, here, cut);
  }
}
}  // namespace

CGtkMessages::CGtkMessages()
{
  InstallWriter();
  std::lock_guard<std::mutex> lock(CapturesMutex());
  Captures().push_back(this);
}

CGtkMessages::~CGtkMessages()
{
  std::lock_guard<std::mutex> lock(CapturesMutex());
  auto& captures = Captures();
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

void CGtkMessages::Add(const std::string& line)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Lines.push_back(line);
}

std::vector<std::string> CGtkMessages::Lines() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Lines;
}

std::string CGtkMessages::Text() const
{
  return Joined(Lines());
}

std::vector<std::string> CutChildren(wxWindow* top)
{
  std::vector<std::string> cut;
  if (top && top->IsShown())
    Check(top, Describe(top), cut);
  return cut;
}

std::string Joined(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void Screenshot(const wxString& name)
{
  wxString folder;
  if (!wxGetEnv(L"PLUMETRA_SCREENSHOT_DIR", &folder))
    return;
  testing_seams::PumpUntil(300, [] { return false; });
  wxArrayString output, errors;
  wxExecute(wxString::Format(L"import -window root \"%s/%s\"", folder, name), output, errors, wxEXEC_SYNC);
}
}  // namespace layout_check
