// An XML skin reader whose document comes from a text written in the test
// instead of from skin files: its "window" children are known by id, and its
// "today", "tooltip", "alarm" and "trayicon" children are the special
// nodes, as after loading. Single nodes for
// attribute tests come from texts of their own.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "windows/skinset/SkinXML.h"
#include "windows/Item.h"
#include "common/TestViews.h"

class CSkinXMLFromText : public CSkinXML
{
 public:
  explicit CSkinXMLFromText(const wxString& name) : CSkinXML(L"/nowhere/skin.xml", name, false, testing_seams::Views()) {}

  // The skin's document.
  void Use(const char* xml)
  {
    wxMemoryInputStream stream(xml, strlen(xml));
    ASSERT_TRUE(m_Document.Load(stream, L"UTF-8")) << xml;
    for (wxXmlNode* child = m_Document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
      if (child->GetName().IsSameAs(L"window", false))
        m_Windows[child->GetAttribute(L"id")] = child;
      else if (child->GetName().IsSameAs(L"today", false))
        m_TodayNode = child;
      else if (child->GetName().IsSameAs(L"tooltip", false))
        m_TooltipNode = child;
      else if (child->GetName().IsSameAs(L"alarm", false))
        m_AlarmNode = child;
      else if (child->GetName().IsSameAs(L"trayicon", false))
        m_TrayIconNodes.push_back(child);
    }
  }

  // The root of a document of its own, kept as long as the skin.
  wxXmlNode* Node(const char* xml)
  {
    auto document = std::make_unique<wxXmlDocument>();
    wxMemoryInputStream stream(xml, strlen(xml));
    EXPECT_TRUE(document->Load(stream, L"UTF-8")) << xml;
    m_Nodes.push_back(std::move(document));
    return m_Nodes.back()->GetRoot();
  }

  // The window whose variables values are read for.
  const wxString& CurrentWindow() const { return m_CurrentWindow; }

 private:
  std::vector<std::unique_ptr<wxXmlDocument>> m_Nodes;
};

// An item with nothing of its own, to see what the common attributes set.
class CPlainItem : public CItem
{
 public:
  CPlainItem() : CItem(nullptr, nullptr) {}
  std::unique_ptr<CItem> Duplicate() override { return nullptr; }
  wxRect Draw(wxImage& /*target*/, bool /*all*/) override { return wxRect(); }
};
