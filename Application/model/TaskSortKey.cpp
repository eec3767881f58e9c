/*
 * Turns a variant into a small key and compares two such keys. Make picks a reader by the sort key
 * and hands the result to FromText, FromNumber or FromDate; Compare then reads the fields that
 * matter for that sort key. The switches in Make and Compare must therefore group the sort keys
 * alike, and both sides of a comparison must be made for the sort key given to Compare.
 */
#include "model/TaskSortKey.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <typeinfo>

#include <wx/arrstr.h>

namespace
{
// The kind of a variant's data, told without making its type name.
enum eValueKind
{
  VALUE_NULL,
  VALUE_LIST,
  VALUE_LONG,
  VALUE_DATE,
  VALUE_OTHER
};

const std::type_info& DataType(const wxVariant& value)
{
  const wxVariantData* data = value.GetData();
  // Dereferencing makes typeid report the dynamic class; a null pointer would throw
  // std::bad_typeid, so the variant must hold data.
  return typeid(*data);
}

eValueKind KindOf(const wxVariant& value)
{
  const wxVariantData* data = value.GetData();
  if (!data)
    return VALUE_NULL;
  // Sample variants supply the classes to compare with, made on the first call that gets here. The
  // references outlive the temporary variants because type_info objects last until the program
  // ends.
  static const std::type_info& list = DataType(wxVariant(wxArrayString()));
  static const std::type_info& number = DataType(wxVariant(0L));
  static const std::type_info& date = DataType(wxVariant(wxDateTime::Now()));
  const std::type_info& type = typeid(*data);
  if (type == list)
    return VALUE_LIST;
  if (type == number)
    return VALUE_LONG;
  if (type == date)
    return VALUE_DATE;
  return VALUE_OTHER;
}

int Sign(wxLongLong_t p, wxLongLong_t q)
{
  // Compares instead of subtracting, since the difference of two 64-bit values can overflow.
  return p < q ? -1 : (p > q ? 1 : 0);
}
}  // namespace

bool CTaskSortKey::IsList(const wxVariant& value)
{
  return KindOf(value) == VALUE_LIST;
}

wxString CTaskSortKey::Text(const wxVariant& value)
{
  if (value.IsNull())
    return wxString();
  if (IsList(value))
  {
    const wxArrayString list = value.GetArrayString();
    return list.empty() ? wxString() : list[0];
  }
  return value.GetString();
}

long CTaskSortKey::Number(const wxVariant& value)
{
  const eValueKind kind = KindOf(value);
  if (kind == VALUE_NULL)
    return 0;
  if (kind == VALUE_LONG)
    return value.GetLong();
  long result = 0;
  value.GetString().ToLong(&result);
  return result;
}

wxDateTime CTaskSortKey::Date(const wxVariant& value)
{
  if (KindOf(value) == VALUE_DATE)
    return value.GetDateTime();
  return wxDateTime();
}

wxLongLong_t CTaskSortKey::Position(const wxString& text)
{
  wxLongLong_t value = 0;
  if (!text.ToLongLong(&value))
    return 0;
  return value;
}

long CTaskSortKey::LeadingInteger(const wxString& text)
{
  // Read in place: a text UTF-8 cannot hold (a lone surrogate) goes the long
  // way, where it reads as empty.
  const wchar_t* c = text.wx_str();
  const wchar_t* const end = c + text.length();
  for (const wchar_t* p = c; p != end; ++p)
    if ((*p >= 0xD800 && *p <= 0xDFFF) || static_cast<unsigned long>(*p) > 0x10FFFF)
    {
      const wxScopedCharBuffer bytes = text.utf8_str();
      // strtol sets errno on overflow but does not clear it, so an old ERANGE would be taken for
      // this call's.
      errno = 0;
      char* stop = nullptr;
      const long value = std::strtol(bytes.data(), &stop, 10);
      if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return 0;
      return value;
    }
  while (c != end && (*c == L' ' || (*c >= L'\t' && *c <= L'\r'))) ++c;
  bool negative = false;
  if (c != end && (*c == L'+' || *c == L'-'))
    negative = *c++ == L'-';
  long long magnitude = 0;
  for (; c != end && *c >= L'0' && *c <= L'9'; ++c)
  {
    magnitude = magnitude * 10 + (*c - L'0');
    // One above INT_MAX is let through for the negative side: "-2147483648" is returned as it is,
    // while "2147483648" fails the sign check after the loop and gives 0. Stopping here also keeps
    // the multiplication by ten from overflowing.
    if (magnitude > static_cast<long long>(INT_MAX) + 1)
      return 0;
  }
  if (!negative && magnitude > INT_MAX)
    return 0;
  return static_cast<long>(negative ? -magnitude : magnitude);
}

CTaskSortKey CTaskSortKey::Make(eTodoListSorting key, const wxVariant& value)
{
  switch (key)
  {
    case TODO_SORT_CUSTOM: return FromNumber(Position(Text(value)));
    case TODO_SORT_STATUS:
    case TODO_SORT_PRIORITY: return FromNumber(Number(value));
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE: return FromDate(Date(value));
    default: return FromText(Text(value));
  }
}

CTaskSortKey CTaskSortKey::FromText(const wxString& text)
{
  CTaskSortKey made;
  // Compare looks at this number before the text, so "9 b" sorts before "10 a"; a text without a
  // leading integer counts as 0.
  made.number = LeadingInteger(text);
  made.empty = text.empty();
  // Appended: a string sized first is filled with zeros, then written again.
  made.folded.reserve(text.length());
  for (const wchar_t* from = text.wx_str(), *end = from + text.length(); from != end; ++from)
    made.folded.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*from))));
  return made;
}

CTaskSortKey CTaskSortKey::FromNumber(wxLongLong_t number)
{
  CTaskSortKey made;
  // The empty flag keeps its initial true, which Compare does not read for custom, status and
  // priority.
  made.number = number;
  return made;
}

CTaskSortKey CTaskSortKey::FromDate(const wxDateTime& date)
{
  CTaskSortKey made;
  made.empty = !date.IsValid();
  // The value is read only from a valid date, as milliseconds since 1970.
  made.number = made.empty ? 0 : date.GetValue().GetValue();
  return made;
}

int CTaskSortKey::Compare(eTodoListSorting key, const CTaskSortKey& a, const CTaskSortKey& b, bool emptyAtTop)
{
  switch (key)
  {
    case TODO_SORT_CUSTOM:
    case TODO_SORT_STATUS:
    case TODO_SORT_PRIORITY: return Sign(a.number, b.number);
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE:
      if (!a.empty && !b.empty)
        return Sign(a.number, b.number);
      // At least one date is missing from here on, so if b has one, a is the missing one.
      if (!b.empty)
        return emptyAtTop ? -1 : 1;
      if (!a.empty)
        return emptyAtTop ? 1 : -1;
      return 0;
    default: break;
  }
  if (a.number != b.number)
    return a.number < b.number ? -1 : 1;
  if (a.empty && b.empty)
    return 0;
  if (a.empty)
    return emptyAtTop ? -1 : 1;
  if (b.empty)
    return emptyAtTop ? 1 : -1;
  // Folded once: the order of CmpNoCase without a towlower per character.
  const int order = a.folded.compare(b.folded);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int SortVariant(eTodoListSorting key, const wxVariant& a, const wxVariant& b, bool emptyAtTop)
{
  // Builds both keys on every call; for sorting many values, keep the keys and call Compare.
  return CTaskSortKey::Compare(key, CTaskSortKey::Make(key, a), CTaskSortKey::Make(key, b), emptyAtTop);
}
