// CSkinXML: the reader of XML skins (folders with "skin.xml" and ".p2skin"
// packages). It is the skin: it keeps the joined XML document for the
// skin's life because windows are built from it on demand. Created by the
// skin manager; GUI thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "skin/AppearanceItem.h"
#include "skin/Skin.h"
#include "windows/WindowTypes.h"

class wxFSFile;
class CItem;
class CItemGroup;
class CItemGroupItem;
class CItemImage;
class CItemText;
class CElement;
class CElementBitmap;
class CItemTime;

// Window id -> its node in the document.
using CXmlNodeMap = std::unordered_map<wxString, wxXmlNode*, wxStringHash, wxStringEqual>;

class CSkinXML : public CSkin
{
 public:
  // path: a folder's "skin.xml" or the package file. Nothing is read yet.
  CSkinXML(const wxString& path, const wxString& name, bool zipped, const ViewContext& context);
  ~CSkinXML() override;

  bool LoadSkin(bool describeOnly) override;
  bool ReadElements() override;
  bool ReadColors() override;
  void ReadCategories(bool templatesOnly) override;
  std::unique_ptr<CWindowContainer> CreateWindow(const wxString& id) override;
  std::unique_ptr<CWindowTooltip> CreateTooltip() override;
  void InitializeTrayIcon(CTrayIconBinding& icon) override;
  std::unique_ptr<CWindowAlarm> CreateAlarm() override;
  std::unique_ptr<CWindowContainer> CreateToday() override;
  std::unique_ptr<SkinInfo> GetSkinInfo() override;
  const wxArrayString* GetLanguages() override;
  void LoadScripts(lua_State* state) override;

  // The one road by which attribute values are read: the attribute (or the
  // default) with the skin variables of the current window replaced; with
  // evaluate, a text of two or more characters becomes the "%i" of its
  // arithmetic value. Never fails.
  wxString GetPropertyValue(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue,
                            bool evaluate);
  // The base-10 integer at the start of a property text (leading blanks and
  // a sign allowed), held to the int range. False, value untouched, when the
  // text does not begin with a number.
  static bool ReadNumber(const wxString& text, int& value);
  // Location of a skin file in the toolkit's virtual file system.
  wxString GetFullPath(const wxString& fileName);
  // An open file the caller owns, or null.
  std::unique_ptr<wxFSFile> OpenFile(const wxString& fileName);
  // Names of the add-on files ("addon.xml", or ".p2skin-addon" with true).
  wxArrayString ReadAddons(bool packages);
  // The "element" of every tray icon node in document order, empty ones
  // included.
  wxArrayString ReadTrayIconElements();
  // The first child named so, without regard to case, or null.
  static wxXmlNode* GetNode(wxXmlNode* parent, const wxString& name);
  // The text with every backslash followed by "n" (as written in a skin
  // file, not a line break) turned into "<br>".
  static wxString FixString(wxString text);
  // The arithmetic value of a property text. A value that is no finite
  // number, or lies outside the int range for the integer, gives 0 with an
  // error line naming the text.
  static int EvaluateInteger(const wxString& text);
  static double EvaluateDecimal(const wxString& text);

  // The opacity and colour adjustments of a "bitmap" or "bitmapfont" node;
  // absent or empty attributes leave the element's own values.
  void ReadImageFilter(CElementBitmap* element, wxXmlNode* node);

  // The size, resizing, shape, action and redraw attributes of a window,
  // today or alarm node.
  void ParseCommonWindow(CWindowContainer* window, wxXmlNode* node);
  // Id, placement texts, visibility, z-order and extra area of any item
  // node; never refuses the item.
  void ParseCommonProperties(wxXmlNode* node, CItem* item);
  // Walks the node and its siblings into items for the group, or the window
  // when group is null; true in every case. `pending` (may be null) holds an
  // item the caller made: the first "item" or "header" node moves it into
  // the window's items; otherwise it stays with the caller.
  bool ParseItems(CWindowContainer* window, CItemGroup* group, wxXmlNode* first,
                  std::unique_ptr<CItem>* pending);
  // Fill an item the caller made; false when the item is of no use (no
  // element; a button needs none). The window argument is not used.
  bool ParseImage(CWindowContainer* window, wxXmlNode* node, CItemImage* item);
  bool ParseText(CWindowContainer* window, wxXmlNode* node, CItemText* item);
  bool ParseTime(CWindowContainer* window, wxXmlNode* node, CItemTime* item);
  // The usable image, time and text items under every sibling named so.
  std::vector<std::unique_ptr<CItem>> ReadChildItems(CWindowContainer* window, wxXmlNode* first,
                                                     const wxString& name);
  // A list's row template of the slot: its "id" and its items.
  std::unique_ptr<CItemGroupItem> ParseItemGroupItem(CWindowContainer* window, wxXmlNode* node,
                                                     unsigned long slot);
  // New items the caller owns, one per "appearance" child. Virtual so that
  // tests of the category readers can stand in for it.
  virtual CAppearanceItemArray ParseAppearance(wxXmlNode* node, wxString category, const wxString& defaultWindow,
                                       bool keepWithoutElement);
  void ParseFontEffect(wxXmlNode* node, AppearanceItem* item, const wxString& category);
  wxString GetCategoryPropertyValue(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue,
                                    bool evaluate, const wxString& category);

 private:
  bool LoadSkin(bool describeOnly, const wxString& fileName);
  // Sorts the node and its following siblings into the reader; stops at the
  // first error, which it leaves in error.
  void LoadSkin(wxXmlNode* node, bool& error);
  void Include(wxXmlNode* node, bool& error);
  // Counts one more file read for the skin; false (logged) when the skin
  // has read all it may.
  bool TakeFileFromBudget();
  void RegisterWindow(wxXmlNode* node, bool& error);
  void ReadVariables(wxXmlNode* node);
  void ReadThemes(wxXmlNode* node);
  void ReadLanguages(wxXmlNode* node);
  // One element of each kind from its node; never null.
  std::unique_ptr<CElement> ReadBitmap(wxXmlNode* node, const wxString& id);
  std::unique_ptr<CElement> ReadBitmapFont(wxXmlNode* node, const wxString& id);
  std::unique_ptr<CElement> ReadFont(wxXmlNode* node, const wxString& id);
  // Registers the custom category settings of a "template" node with the
  // category manager, replacing the skin's earlier ones.
  void ReadCategoryTemplate(wxXmlNode* node);
  // Builds the template's appearance for each custom category the user
  // gave values for in this skin.
  void ReadCustomCategories(wxXmlNode* node);
  // The property read as a number; the default's number when the text holds
  // none.
  int GetNumber(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue, bool evaluate);
  // The property read as a number; `fallback` when the text holds none.
  int GetNumber(wxXmlNode* node, const wxString& attribute, const wxString& defaultValue, bool evaluate,
                int fallback);
  // The property as an adjustment; false (value untouched) when it is
  // absent or empty.
  bool GetAdjustment(wxXmlNode* node, const wxString& attribute, double& value);
  // The item of an item node, or null when the node gives none; known is
  // false for a name that is no item kind.
  std::unique_ptr<CItem> ReadItem(CWindowContainer* window, wxXmlNode* node, bool& known);
  std::unique_ptr<CItem> ReadButton(CWindowContainer* window, wxXmlNode* node);
  std::unique_ptr<CItem> ReadScrollGroup(CWindowContainer* window, wxXmlNode* node);
  std::unique_ptr<CItem> ReadCopyGroup(CWindowContainer* window, wxXmlNode* node);
  std::unique_ptr<CItem> ReadEdit(CWindowContainer* window, wxXmlNode* node);
  std::unique_ptr<CItem> ReadMonth(CWindowContainer* window, wxXmlNode* node);
  // Null while no calendar maker is installed (CSkinCalendarItems).
  std::unique_ptr<CItem> ReadCalendar(CWindowContainer* window, wxXmlNode* node);
  std::unique_ptr<CItem> ReadYear(CWindowContainer* window, wxXmlNode* node);
  // A "list", "eventlist", "todolist" or "calendarlist" node; null while no
  // list items are installed.
  std::unique_ptr<CItem> ReadList(CWindowContainer* window, wxXmlNode* node);
  // A row template node into the list's slot, with its appearances; with
  // dateValue the row carries an invalid date as its value.
  void ReadListTemplate(CWindowContainer* window, wxXmlNode* node, CItem& list, unsigned long slot,
                        bool dateValue);
  // A task kind node and its "nosubtasks", "collapsed" and "expanded"
  // children into the four slots from base.
  void CreateTaskItemGroup(CWindowContainer* window, wxXmlNode* node, CItem& list, unsigned long base);
  // A "header", "item" or "separator" child of a tooltip or alarm node into
  // the window's list; false for any other child.
  bool ReadListChild(CWindowContainer* window, wxXmlNode* child, CItem& list, bool itemFirst = false);

 protected:
  // Filled by the loading walk and only read afterwards; protected so that
  // a test double can stand in for the walk.
  wxString m_Path;
  bool m_Zipped = false;
  wxString m_PackageFolder;
  wxXmlDocument m_Document;
  std::vector<wxXmlNode*> m_ElementNodes;  // nodes of m_Document
  std::vector<wxXmlNode*> m_ColorNodes;
  std::vector<wxXmlNode*> m_ScriptNodes;
  std::vector<wxXmlNode*> m_CategoryNodes;
  std::vector<wxXmlNode*> m_TrayIconNodes;
  wxXmlNode* m_TooltipNode = nullptr;
  wxXmlNode* m_AlarmNode = nullptr;
  wxXmlNode* m_TodayNode = nullptr;
  CXmlNodeMap m_Windows;
  wxString m_CurrentWindow;  // the window whose variables values use
  wxArrayString m_Languages;
  // Where a category icon that the skin does not define is looked for.
  wxString GetCategoryIconPath(const wxString& name);

  // Files being read, outermost first: a file met again on this chain would
  // include itself without end.
  std::vector<wxString> m_IncludeChain;
  // What the skin may still read (files, bytes); set by LoadSkin(bool).
  size_t m_FilesLeft = 0;
  size_t m_BytesLeft = 0;
};
