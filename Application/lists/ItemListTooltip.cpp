/*
 * Builds the rows of a tooltip and leaves measuring and placing them to the list base. Create
 * throws away the rows of the last tooltip, reads the window's current client and picks one of the
 * layouts by whether that client has texts and a window. The rows are made from the header and
 * item templates through one local helper. The base's Create must run last, because it works on
 * the groups added before it.
 */
#include "lists/ItemListTooltip.h"

#include <wx/translation.h>

#include "skin/FittedText.h"
#include "windows/WindowTooltip.h"

CItemListTooltip::CItemListTooltip(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  // One template slot for each row kind, so that ROW_HEADER (0) and ROW_ITEM (1) are valid
  // indexes.
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListTooltip::CItemListTooltip(const CItemListTooltip* other) : CItemList(other) {}

CItemListTooltip::~CItemListTooltip() = default;

std::unique_ptr<CItem> CItemListTooltip::Duplicate()
{
  return std::make_unique<CItemListTooltip>(this);
}

void CItemListTooltip::Create(bool reload)
{
  ResetGroups();
  // In a window of another type the cast gives null. The client is then null too, no rows are
  // added, and the base still runs on the emptied list.
  auto* window = dynamic_cast<CWindowTooltip*>(m_Window);
  const TooltipClient* client = window ? window->m_CurrentClient : nullptr;
  // One row of a kind with the given looks; false when the kind has no
  // template.
  const auto add = [&](unsigned long kind, COwnedAppearanceItems looks, bool multiline, const wxString& text) {
    auto row = CreateGroupItem(kind, wxString());
    if (!row)
      return static_cast<CItemGroupItem*>(nullptr);
    row->SetAppearance(std::move(looks));
    row->m_Multiline = multiline;
    row->SetText(text);
    // Taken before the move, since AddGroupItem becomes the owner. The pointer only lets the
    // caller adjust the row during this build.
    CItemGroupItem* added = row.get();
    AddGroupItem(std::move(row));
    return added;
  };
  CAppearanceItemArray headers = m_Appearances.GetAppearances(ROW_HEADER);
  CAppearanceItemArray items = m_Appearances.GetAppearances(ROW_ITEM);

  if (client && !client->texts.empty())
  {
    if (client->window)
    {
      bool first = true;
      for (const auto& entry : client->texts)
      {
        if (!entry)
          continue;
        // The flag changes only after an entry that is not null, so skipped entries leave no stray
        // separator: null, A, B gives A, separator, B.
        if (!first)
        {
          if (auto separator = CreateGroupSeparator())
            AddGroupItem(std::move(separator));
        }
        first = false;
        CAppearanceItemArray own = BorrowAppearanceItems(entry->appearances);
        AppearanceItem* headerText = nullptr;
        if (CItemGroupItem* header =
                add(ROW_HEADER, CAppearanceContainer::CombineAppearances(&own, &headers, -1), true, entry->header))
          headerText = header->FindTextAppearance();
        CItemGroupItem* body =
            add(ROW_ITEM, CAppearanceContainer::CombineAppearances(&items, nullptr, -1), true, entry->text);
        // The body is written in the entry's colour as its header is.
        AppearanceItem* bodyText = body ? body->FindTextAppearance() : nullptr;
        // Either pointer is null when its row or text layer does not exist. The body then keeps
        // its own colour.
        if (headerText && bodyText && headerText != bodyText)
          bodyText->color = headerText->color;
      }
    }
    else
    {
      add(ROW_HEADER, CAppearanceContainer::CombineAppearances(&headers, nullptr, -1), false, _("Today's events:"));
      for (const auto& entry : client->texts)
      {
        if (!entry)
          continue;
        CAppearanceItemArray own = BorrowAppearanceItems(entry->appearances);
        add(ROW_ITEM, CAppearanceContainer::CombineAppearances(&items, &own, -1), false, entry->header);
      }
    }
  }
  else if (client)
  {
    add(ROW_HEADER, CAppearanceContainer::CombineAppearances(&headers, nullptr, -1), false, L"Plumetra");
    add(ROW_ITEM, CAppearanceContainer::CombineAppearances(&items, nullptr, -1), false, _("No events today."));
  }
  CItemList::Create(reload);
}

const std::vector<CItemList::KindPrefix>& CItemListTooltip::KindPrefixes() const
{
  static const std::vector<KindPrefix> prefixes = {
      {L"header.", ROW_HEADER},
      {L"item.", ROW_ITEM},
  };
  return prefixes;
}
