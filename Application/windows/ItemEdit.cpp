#include "windows/ItemEdit.h"

#include "util/Util.h"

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

void CItemEdit::Create(bool reload)
{
  // TODO: filled in with the edit box item
  CItem::Create(reload);
}

wxRect CItemEdit::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the edit box item
  return wxRect();
}

void CItemEdit::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the edit box item
  if (m_Control)
    CItem::Set(key, value);
}

wxString CItemEdit::Get(const wxString& key)
{
  // TODO: filled in with the edit box item
  return m_Control ? CItem::Get(key) : wxString();
}

void CItemEdit::onEditEnter()
{
  // TODO: filled in with the edit box item
}

void CItemEdit::onEditUpdate()
{
  // TODO: filled in with the edit box item
}
