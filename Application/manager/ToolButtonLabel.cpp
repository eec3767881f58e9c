#include "manager/ToolButtonLabel.h"

#include <algorithm>

wxString BreakToolButtonLabel(const wxString& label, const TextMeasure& measure, wxSize& size)
{
  wxString result = label;
  size = measure(result);
  const size_t firstSpace = label.find(L' ');
  if (size.x > c_ToolButtonWidth && firstSpace != wxString::npos)
  {
    // Words come off the end until the rest fits; when even the first word
    // does not, the break goes after it.
    size_t breakAt = firstSpace;
    wxString candidate = label;
    for (size_t space = candidate.rfind(L' '); space != wxString::npos; space = candidate.rfind(L' '))
    {
      candidate.Truncate(space);
      if (measure(candidate).x <= c_ToolButtonWidth)
      {
        breakAt = space;
        break;
      }
    }
    result[breakAt] = L'\n';
    size = measure(result);
  }
  size.x += 10;
  return result;
}

wxSize ToolButtonBestSize(const wxSize& labelSize, int pictureHeight)
{
  const int height = std::max(pictureHeight, 0) + c_ToolButtonLabelGap + labelSize.y + c_ToolButtonBottomGap;
  return wxSize(std::max(labelSize.x, c_ToolButtonWidth), std::max(height, c_ToolButtonHeight));
}
