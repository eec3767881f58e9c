#include "dialogs/LinkTarget.h"

namespace
{
// The scheme of an absolute address, lower-cased, or "" for a relative one
// (an anchor, a path). Letters first, then letters, digits, "+", "-", ".".
wxString SchemeOf(const wxString& address)
{
  const size_t colon = address.find(L':');
  if (colon == wxString::npos || colon == 0)
    return wxString();
  for (size_t i = 0; i < colon; ++i)
  {
    const wxUniChar c = address[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other))
      return wxString();
  }
  return address.Left(colon).Lower();
}
}  // namespace

eLinkTarget ClassifyLink(const wxString& address)
{
  const wxString scheme = SchemeOf(address);
  if (scheme.empty())
    return eLinkTarget::VIEW;
  if (scheme == L"http" || scheme == L"https")
    return eLinkTarget::BROWSER;
  if (scheme == L"mailto")
    return eLinkTarget::MAIL;
  if (scheme == L"file")
    return eLinkTarget::VIEW;
  return eLinkTarget::REFUSED;
}
