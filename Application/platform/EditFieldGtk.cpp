// The edit entries of desktop windows on GTK 3: a GtkEntry on the window's
// entry layer, styled by a CSS provider of its own, reporting key presses
// before it applies them and focus changes to its owner.
#include <algorithm>
#include <memory>

#include <gtk/gtk.h>

#include "platform/DesktopEditField.h"
#include "platform/DesktopWindow.h"
#include "util/Log.h"

namespace
{
// The provider belongs to us; the style context keeps its own reference.
struct ProviderRelease
{
  void operator()(GtkCssProvider* provider) const { g_object_unref(provider); }
};
using ProviderPtr = std::unique_ptr<GtkCssProvider, ProviderRelease>;

wxString CssColour(const wxColour& colour)
{
  if (!colour.IsOk())
    return L"black";
  return wxString::Format(L"rgba(%i,%i,%i,%.3f)", colour.Red(), colour.Green(), colour.Blue(),
                          colour.Alpha() / 255.0);
}

// Quotes and backslashes would end the CSS string early.
wxString CssString(wxString text)
{
  text.Replace(L"\\", L"\\\\");
  text.Replace(L"\"", L"\\\"");
  return L"\"" + text + L"\"";
}
}  // namespace

struct CDesktopEditField::Native
{
  GtkWidget* entry = nullptr;  // owned by the layer; we hold a reference
  GtkWidget* layer = nullptr;  // not owned
  ProviderPtr provider;
  CDesktopWindow* window = nullptr;  // not owned
  bool composing = false;            // an input method is composing text
  wxString colours;                  // the CSS of colours and alignment
  wxString font;                     // the CSS of the font

  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
  {
    auto* self = static_cast<CDesktopEditField*>(data);
    const bool enter =
        event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter;
    // A modifier alone changes no text; while an input method composes, its
    // Return finishes the composition and is no enter of the field.
    if (event->is_modifier)
      return FALSE;
    if (enter && self->m_Native->composing)
      return FALSE;
    self->m_Owner.OnEditKey(enter);
    return enter ? TRUE : FALSE;
  }

  static void PreeditChanged(GtkEntry*, gchar* preedit, gpointer data)
  {
    static_cast<CDesktopEditField*>(data)->m_Native->composing = preedit && *preedit;
  }

  static gboolean Focus(GtkWidget*, GdkEventFocus* event, gpointer data)
  {
    static_cast<CDesktopEditField*>(data)->m_Owner.OnEditFocus(event->in);
    return FALSE;
  }

  void ApplyStyle()
  {
    if (!provider)
      return;
    // Entries of the theme are tall and framed; a skin gives the field its
    // exact rectangle and colours.
    const wxString css = L"entry { border: none; border-radius: 0; box-shadow: none; outline: none; "
                         L"min-height: 0; min-width: 0; padding: 0 2px; background-image: none; " +
                         colours + font + L"}";
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(provider.get(), css.utf8_str().data(), -1, &error))
    {
      CLog::ErrorArgs(L"CDesktopEditField::ApplyStyle(): %s", wxString::FromUTF8(error ? error->message : ""));
      g_clear_error(&error);
    }
  }
};

CDesktopEditField::CDesktopEditField(CDesktopEditFieldOwner& owner)
    : m_Owner(owner), m_Native(std::make_unique<Native>())
{
}

CDesktopEditField::~CDesktopEditField()
{
  GtkWidget* entry = m_Native->entry;
  if (!entry)
    return;
  g_signal_handlers_disconnect_by_data(entry, this);
  // The layer goes with its window; while it is there, the entry leaves it.
  if (GtkWidget* parent = gtk_widget_get_parent(entry))
    gtk_container_remove(GTK_CONTAINER(parent), entry);
  g_object_unref(entry);
}

bool CDesktopEditField::Create(CDesktopWindow& window, const wxRect& rect)
{
  if (m_Native->entry)
    return true;
  GtkWidget* layer = window.FieldLayer();
  if (!layer)
  {
    CLog::Error(L"CDesktopEditField::Create(): the window has no system window");
    return false;
  }
  m_Native->window = &window;
  m_Native->layer = layer;
  GtkWidget* entry = gtk_entry_new();
  // Our reference keeps the entry alive until we let it go, whether its
  // window is destroyed first or not.
  m_Native->entry = GTK_WIDGET(g_object_ref_sink(entry));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
  m_Native->provider.reset(gtk_css_provider_new());
  gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(m_Native->provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  m_Native->ApplyStyle();
  g_signal_connect(entry, "key-press-event", G_CALLBACK(Native::KeyPress), this);
  g_signal_connect(entry, "preedit-changed", G_CALLBACK(Native::PreeditChanged), this);
  g_signal_connect(entry, "focus-in-event", G_CALLBACK(Native::Focus), this);
  g_signal_connect(entry, "focus-out-event", G_CALLBACK(Native::Focus), this);
  gtk_fixed_put(GTK_FIXED(layer), entry, 0, 0);
  SetRect(rect);
  gtk_widget_show(entry);
  return true;
}

void CDesktopEditField::Show(bool show)
{
  if (m_Native->entry)
    gtk_widget_set_visible(m_Native->entry, show);
}

void CDesktopEditField::SetFocus(bool focus)
{
  GtkWidget* entry = m_Native->entry;
  if (!entry || focus == HasFocus())
    return;
  GtkWidget* top = gtk_widget_get_toplevel(entry);
  if (focus)
    gtk_widget_grab_focus(entry);
  else if (GTK_IS_WINDOW(top))
    gtk_window_set_focus(GTK_WINDOW(top), nullptr);
  // An inactive window moves its focus without telling the entry; the owner
  // hears of the change all the same.
  if (!GTK_IS_WINDOW(top) || !gtk_window_has_toplevel_focus(GTK_WINDOW(top)))
    m_Owner.OnEditFocus(focus);
}

bool CDesktopEditField::HasFocus() const
{
  return m_Native->entry && gtk_widget_is_focus(m_Native->entry);
}

void CDesktopEditField::SetRect(const wxRect& rect)
{
  GtkWidget* entry = m_Native->entry;
  if (!entry)
    return;
  // The layer asks its window for room for every entry: an entry reaching
  // past the window's image would make the window larger than its image.
  const wxSize window = m_Native->window ? m_Native->window->m_ImageSize : wxSize();
  wxRect inside = rect;
  if (window.x > 0 && window.y > 0)
    inside = rect.Intersect(wxRect(window));
  const int x = std::max(inside.x, 0), y = std::max(inside.y, 0);
  gtk_fixed_move(GTK_FIXED(m_Native->layer), entry, x, y);
  gtk_widget_set_size_request(entry, std::max(inside.width, 1), std::max(inside.height, 1));
}

void CDesktopEditField::SetText(const wxString& text)
{
  if (m_Native->entry)
    gtk_entry_set_text(GTK_ENTRY(m_Native->entry), text.utf8_str().data());
}

wxString CDesktopEditField::GetText() const
{
  if (!m_Native->entry)
    return wxString();
  return wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(m_Native->entry)));
}

void CDesktopEditField::SetTextFormat(const wxColour& text, bool centred, const wxColour& background)
{
  if (!m_Native->entry)
    return;
  gtk_entry_set_alignment(GTK_ENTRY(m_Native->entry), centred ? 0.5f : 0.0f);
  m_Native->colours = L"color: " + CssColour(text) + L"; caret-color: " + CssColour(text) +
                      L"; background-color: " + CssColour(background) + L"; ";
  m_Native->ApplyStyle();
}

void CDesktopEditField::SetFont(const wxFont& font)
{
  if (!m_Native->entry || !font.IsOk())
    return;
  int pixels = font.GetPixelSize().GetHeight();
  if (pixels <= 0)
    pixels = std::max(1, static_cast<int>(font.GetFractionalPointSize() * 96.0 / 72.0 + 0.5));
  wxString css = wxString::Format(L"font-size: %ipx; font-weight: %i; font-style: %s; ", pixels,
                                  static_cast<int>(font.GetNumericWeight()),
                                  font.GetStyle() == wxFONTSTYLE_ITALIC ? L"italic" : L"normal");
  if (!font.GetFaceName().empty())
    css += L"font-family: " + CssString(font.GetFaceName()) + L"; ";
  if (font.GetUnderlined())
    css += L"text-decoration-line: underline; ";
  m_Native->font = css;
  m_Native->ApplyStyle();
}
