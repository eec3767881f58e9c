#include "ToodledoTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "common/OnlineTestSupport.h"
#include "config/ServiceAddresses.h"

const wchar_t c_ToodledoKind[] = L"Toodledo";
const char c_ToodledoEmail[] = "anna smith&co@mail.test";
const char c_ToodledoPassword[] = "pa ss&word";

void ToodledoTest::SetUp()
{
  TasksTest::SetUp();
}

bool ToodledoTest::StartToodledo()
{
  m_Service = online_test::StartStandIn(Folder() + "/certs", PLUMETRA_TOODLEDO_SERVER, {}, 0,
                                        {CServiceAddresses::TOODLEDO_API}, "the to-do service's stand-in",
                                        m_Certificates);
  return m_Service != nullptr;
}

std::string PercentDecoded(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    // An incomplete or non-hex escape is copied as it stands: "%4" stays "%4", "%41" gives "A". A
    // "+" is not turned into a blank.
    if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        isxdigit(static_cast<unsigned char>(text[i + 2])))
    {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
    else
      out += text[i];
  }
  return out;
}

std::string QueryValue(const std::string& line, const std::string& name)
{
  // The query is whatever follows the last blank, or the whole line if there is none.
  const size_t space = line.rfind(' ');
  const std::string query = space == std::string::npos ? line : line.substr(space + 1);
  size_t start = 0;
  while (start <= query.size())
  {
    size_t end = query.find(';', start);
    if (end == std::string::npos)
      end = query.size();
    const std::string part = query.substr(start, end - start);
    // Split first, decoded afterwards, so an escaped ";" (%3B) stays inside its value. A missing
    // name and an empty value both give an empty string.
    if (part.rfind(name + "=", 0) == 0)
      return PercentDecoded(part.substr(name.size() + 1));
    start = end + 1;
  }
  return std::string();
}

IcalComponentPtr MakeTodo(const std::string& lines)
{
  // Each line passed in must bring its own CRLF, as END:VTODO is appended directly.
  return IcalComponentPtr(icalcomponent_new_from_string(("BEGIN:VTODO\r\n" + lines + "END:VTODO\r\n").c_str()));
}

std::string IcalText(icalcomponent* component)
{
  if (!component)
    return std::string();
  char* text = icalcomponent_as_ical_string_r(component);
  const std::string copy = text ? text : "";
  // The _r variant hands its buffer to the caller, hence the copy and the free.
  free(text);
  return copy;
}
