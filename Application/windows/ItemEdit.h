// CItemEdit: the one item not drawn into the window image: a native
// single-line text field laid over its rectangle, kept positioned, coloured
// and styled on every redraw. Return runs its action and any other key its
// update action, with the field's text for "#TEXT#". Owned by its window or
// group; GUI thread only.
#pragma once

#include <memory>

#include "windows/Item.h"
#include "windows/NativeEditControl.h"

struct Action;

class CItemEdit : public CItem
{
 public:
  CItemEdit(CSkin* skin, CWindowContainer* window);
  // Copies the actions; the copy has no field and empty texts.
  explicit CItemEdit(const CItemEdit* other);
  // Deletes the field, then the actions.
  ~CItemEdit() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  // Creates the field on first use.
  void Create(bool reload) override;
  // Places and styles the field; draws nothing into the image.
  wxRect Draw(wxImage& target, bool all) override;
  // Keys "text", "infotext", "focus", "element", "textcolor", "infocolor",
  // "bgcolor", "action", "updateaction"; nothing before the field exists.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Called by the native field.
  void onEditEnter();
  void onEditUpdate();

  std::unique_ptr<CNativeEditControl> m_Control;
  wxString m_Text;
  wxString m_InfoText;
  wxString m_Element;    // a font element of the skin
  wxString m_TextColor;  // skin colours
  wxString m_InfoColor;
  wxString m_BgColor;
  std::unique_ptr<Action> m_Action;        // on Return or Enter
  std::unique_ptr<Action> m_UpdateAction;  // on every other key
  bool m_Focus = false;

 private:
  // The item's rectangle on the window, scaled as the window is.
  wxRect FieldRect();
  void ApplyColours();
  // A message naming the element when it is no font; origin opens it.
  void ApplyFont(const wchar_t* origin);
  // Queues a copy with "#TEXT#" filled in; nothing while invisible.
  void RunAction(Action* action);
};
