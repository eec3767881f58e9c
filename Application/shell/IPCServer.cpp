/*
 * Turns the bytes one instance sends over a local socket into a command event in another. The
 * server accepts connections that name the right topic; each message then passes through
 * OnExecute, DecodeRequest and ParseRequest, and the resulting event goes to the application's
 * TakeRequest. A request text is an optional "q" for quiet, one letter for the kind, and the
 * argument. The server keeps its accepted connections until Disconnect, while the client owns the
 * single one it made.
 */
#include "shell/IPCServer.h"

#include <cstring>

#include <wx/log.h>

#include "windows/CustomEvent.h"
#include "platform/RuntimeDir.h"
#include "util/Log.h"
#include "shell/Plumetra.h"
#include "util/Util.h"

const wchar_t* const c_IPCTopic = L"Plumetra2";

namespace
{
// Decodes at most `size` bytes of one code-unit width, up to the first zero
// unit; a trailing partial unit is ignored.
template <typename Unit>
wxString DecodeUnits(const void* data, size_t size, const wxMBConv& conv)
{
  // Seven bytes of UTF-16 make three units, and the last byte is left out; if the second unit is
  // zero, only the first two bytes are converted.
  size_t units = size / sizeof(Unit);
  const Unit* text = static_cast<const Unit*>(data);
  size_t length = 0;
  while (length < units && text[length] != 0)
    ++length;
  return wxString(static_cast<const char*>(data), conv, length * sizeof(Unit));
}
}  // namespace

CIPCConnection::~CIPCConnection() = default;

std::unique_ptr<wxCommandEvent> CIPCConnection::ParseRequest(wxString text)
{
  if (text.empty())
    return nullptr;
  int quiet = 0;
  if (text[0] == L'q')
  {
    text.Remove(0, 1);
    quiet = 1;
  }
  // With "qaMilk" the "q" is gone by now, the kind is "a" and the argument "Milk". A lone "q"
  // leaves kind 0, which ends in the default case.
  wchar_t kind = text.empty() ? 0 : static_cast<wchar_t>(text[0]);
  wxString argument = text.Mid(1);
  std::unique_ptr<wxCommandEvent> event;
  switch (kind)
  {
  case L'i':
  case L'I':
    event = std::make_unique<wxCommandEvent>(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_INSTALL_FILE);
    event->SetString(argument);
    break;
  case L'e':
  {
    Action* action = CUtil::ParseAction(argument);
    if (!action)
      return nullptr;
    event = std::make_unique<wxCommandEvent>(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
    // A forwarded action runs with the arguments it was given.
    CUtil::FillRuntimeArguments(action);
    // The event carries a bare pointer and does not delete it: whoever handles or drops the event
    // must free the action, as CPlumetra::ReleaseAll does for requests still waiting.
    event->SetClientData(action);
    break;
  }
  case L'a':
    event = std::make_unique<wxCommandEvent>(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_ADD_ITEM);
    event->SetString(argument);
    break;
  default:
    CLog::Error(L"Unknown data from the client: " + text);
    return nullptr;
  }
  event->SetInt(quiet);
  return event;
}

std::unique_ptr<wxCommandEvent> CIPCConnection::DecodeRequest(const void* data, size_t size,
                                                              wxIPCFormat format, bool& ok)
{
  ok = true;
  wxString text;
  if (data)
  {
    switch (format)
    {
    case wxIPC_UTF16TEXT: text = DecodeUnits<wxUint16>(data, size, wxMBConvUTF16LE()); break;
    case wxIPC_UTF8TEXT: text = DecodeUnits<char>(data, size, wxConvUTF8); break;
    case wxIPC_UTF32TEXT: text = DecodeUnits<wxUint32>(data, size, wxMBConvUTF32LE()); break;
    default:
      CLog::WarningArgs(L"The IPC format is unknown: %i", static_cast<int>(format));
      ok = false;
      return nullptr;
    }
  }
  CLog::Message(L"Executing: " + text);
  return ParseRequest(text);
}

bool CIPCConnection::OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format)
{
  bool ok = true;
  std::unique_ptr<wxCommandEvent> event = DecodeRequest(data, size, format, ok);
  if (!event)
    return ok;
  wxGetApp().TakeRequest(std::move(event));
  return true;
}

bool CIPCConnection::OnDisconnect()
{
  // The toolkit's default would delete the connection here, but m_Accepted or the client owns it
  // and deletes it later.
  return true;
}

CIPCServer::~CIPCServer()
{
  Disconnect();
}

wxString CIPCServer::GetServiceName()
{
  wxString dir = CRuntimeDir::Get();
  return dir.empty() ? wxString() : dir + L"p2-ipc";
}

wxConnectionBase* CIPCServer::OnAcceptConnection(const wxString& topic)
{
  CLog::DebugArgs(L"CIPCServer::OnAcceptConnection(\"%s\")", topic);
  if (topic != c_IPCTopic)
    return nullptr;
  // The list holds pointers, so its growth does not move a connection the toolkit is still using.
  m_Accepted.push_back(std::make_unique<CIPCConnection>());
  m_Connection = m_Accepted.back().get();
  return m_Connection;
}

void CIPCServer::Disconnect()
{
  if (m_Accepted.empty())
    return;
  for (auto& connection : m_Accepted)
    connection->Disconnect();
  m_Accepted.clear();
  m_Connection = nullptr;
  CLog::Debug(L"CIPCServer::Disconnect()");
}

CIPCClient::~CIPCClient()
{
  Disconnect();
}

bool CIPCClient::Connect(const wxString& host, const wxString& service, const wxString& topic)
{
  if (service.empty() || !CRuntimeDir::IsOwnSocket(service))
    return false;
  // Silences the toolkit's log messages until this function returns; a failed attempt shows only
  // in the result.
  wxLogNull quiet;
  m_Connection = MakeConnection(host, service, topic);
  return m_Connection != nullptr;
}

wxConnectionBase* CIPCClient::OnMakeConnection()
{
  return new CIPCConnection;
}

void CIPCClient::Disconnect()
{
  if (!m_Connection)
    return;
  m_Connection->Disconnect();
  delete m_Connection;
  // Cleared so that the destructor's call after an explicit Disconnect does nothing.
  m_Connection = nullptr;
}
