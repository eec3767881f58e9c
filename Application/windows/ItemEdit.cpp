/*
 * Ties a native text field to an item of the skin. Create makes the field and gives it its texts,
 * Draw brings its place, font, colours and visibility up to date, and Set and Get pass properties
 * to and from it. The field reports keys through onEditEnter and onEditUpdate, which queue a copy
 * of the matching action with the current text filled in. Until Create has made the field,
 * properties are neither stored nor read.
 */
#include "windows/ItemEdit.h"

#include <wx/app.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "skin/ElementFont.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace
{
// The catalogue's header would come back for an empty text.
wxString Translated(const wxString& text)
{
  return text.empty() ? text : wxGetTranslation(text);
}
}  // namespace

CItemEdit::CItemEdit(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemEdit::CItemEdit(const CItemEdit* other)
    : CItem(other),
      m_Action(other->m_Action ? CUtil::CopyAction(other->m_Action.get()) : nullptr),
      m_UpdateAction(other->m_UpdateAction ? CUtil::CopyAction(other->m_UpdateAction.get()) : nullptr),
      m_Focus(other->m_Focus)
{
}

CItemEdit::~CItemEdit()
{
  // The field goes before the actions it may still report to.
  m_Control.reset();
}

std::unique_ptr<CItem> CItemEdit::Duplicate()
{
  return std::make_unique<CItemEdit>(this);
}

wxRect CItemEdit::FieldRect()
{
  // A box inside a group has its rectangle relative to the group; the field
  // lies on the window.
  const wxRect rect(ConvertToWindow(m_Rect.GetTopLeft()), m_Rect.GetSize());
  CConfig& config = Context().settings;
  if (!m_Window)
    return rect;
  // The scale is looked up by skin and window name, so the field follows the scaling of the window
  // it lies on.
  const int scale = config.m_WindowScale.Get(m_Skin ? m_Skin->GetSkinName() : wxString(), m_Window->m_Name);
  return CUtil::GetScaledRect(rect, scale, false);
}

void CItemEdit::ApplyColours()
{
  if (!m_Skin)
    return;
  m_Control->SetColors(m_Skin->GetColor(m_TextColor), m_Skin->GetColor(m_InfoColor), m_Skin->GetColor(m_BgColor));
}

void CItemEdit::ApplyFont(const wchar_t* origin)
{
  // A missing element and one of another kind are treated alike: the field keeps the font it had
  // and a message is logged.
  auto* element = m_Skin ? dynamic_cast<CElementFont*>(m_Skin->GetElement(m_Element)) : nullptr;
  if (element)
    m_Control->SetFont(element->GetFont());
  else
    CLog::MessageArgs(L"%s: Unsupported element \"%s\"", wxString(origin), m_Element);
}

void CItemEdit::Create(bool reload)
{
  CItem::Create(reload);
  if (!m_Control)
  {
    // Without a window there is nothing to put the field on; a later Create tries again.
    if (!m_Window)
      return;
    m_Control = m_Window->m_Impl.CreateEditControl(FieldRect(), this);
    if (!m_Control)
      return;
  }
  // Runs at every Create, so the field goes back to the stored text. What the user types lives in
  // the field alone and is not written to m_Text.
  m_Control->SetText(Translated(m_Text));
  m_Control->SetInfoText(Translated(m_InfoText));
  ApplyColours();
  ApplyFont(L"CItemEdit::Create()");
}

wxRect CItemEdit::Draw(wxImage& /*target*/, bool /*all*/)
{
  if (!m_Control)
    return m_Rect;
  ApplyColours();
  ApplyFont(L"CItemEdit::Draw()");
  m_Control->Show(m_Visible);
  const wxRect rect = FieldRect();
  // Returns the scaled window rectangle, unlike the unscaled m_Rect given back when there is no
  // field.
  m_Control->SetRect(rect);
  return rect;
}

void CItemEdit::Set(const wxString& key, const wxString& value)
{
  if (!m_Control)
    return;
  const wxString lower = key.Lower();
  if (lower == L"text")
  {
    m_Text = value;
    m_Control->SetText(value);
  }
  else if (lower == L"infotext")
  {
    m_InfoText = value;
    m_Control->SetInfoText(value);
  }
  else if (lower == L"focus")
  {
    // Any value except "0" asks for focus, an empty one too.
    m_Focus = value != L"0";
    m_Control->SetFocus(m_Focus);
  }
  else if (lower == L"element")
  {
    m_Element = value;
    ApplyFont(L"CItemEdit::Set()");
  }
  else if (lower == L"textcolor" || lower == L"infocolor" || lower == L"bgcolor")
  {
    wxString& colour = lower == L"textcolor" ? m_TextColor : lower == L"infocolor" ? m_InfoColor : m_BgColor;
    colour = value;
    // The colour is only stored here; the redraw this causes applies it in Draw.
    if (m_Layer)
      m_Layer->dirty = true;
  }
  else if (lower == L"action" || lower == L"updateaction")
  {
    std::unique_ptr<Action>& action = lower == L"action" ? m_Action : m_UpdateAction;
    action.reset(CUtil::ParseAction(value));
  }
  else
  {
    // The item handles the key first, so that m_Visible is current when the field is shown or
    // hidden.
    CItem::Set(key, value);
    if (lower == L"visible")
      m_Control->Show(m_Visible);
  }
}

wxString CItemEdit::Get(const wxString& key)
{
  if (!m_Control)
    return wxString();
  const wxString lower = key.Lower();
  if (lower == L"text")
    return m_Control->GetText();
  if (lower == L"infotext")
    return m_Control->GetInfoText();
  // Asks the field itself, because the user can move the focus without m_Focus changing.
  if (lower == L"focus")
    return m_Control->HasFocus() ? L"1" : L"0";
  if (lower == L"element")
    return m_Element;
  if (lower == L"textcolor")
    return m_TextColor;
  if (lower == L"infocolor")
    return m_InfoColor;
  if (lower == L"bgcolor")
    return m_BgColor;
  if (lower == L"action")
    return CUtil::ActionToString(m_Action.get());
  if (lower == L"updateaction")
    return CUtil::ActionToString(m_UpdateAction.get());
  return CItem::Get(key);
}

void CItemEdit::onEditEnter()
{
  RunAction(m_Action.get());
}

void CItemEdit::onEditUpdate()
{
  RunAction(m_UpdateAction.get());
}

void CItemEdit::RunAction(Action* action)
{
  if (!action || !m_Visible || !m_Control || !m_Window)
    return;
  m_Window->SetSubstitute(L"#TEXT#", m_Control->GetText());
  // The text goes into a copy, so the stored action keeps its "#TEXT#" for the next key. With
  // "abc" in the field, this run gets "abc" and a later one whatever is there then.
  std::shared_ptr<Action> copy(CUtil::CopyAction(action));
  m_Window->ReplaceSubstitutes(copy.get());
  // Run once the key has been handled, as a queued command runs; the copy
  // stays valid whatever happens to the item meanwhile.
  if (!wxTheApp)
    return;
  CWindowHost* host = &Context().windows;
  wxTheApp->CallAfter(
      [copy, host]
      {
        // The host may be gone by the time the call comes.
        if (CWindowHost::Exists(host))
          host->ExecuteAction(copy.get());
      });
}
