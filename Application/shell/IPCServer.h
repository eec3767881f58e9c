// Request forwarding between instances: a second start hands its command-line
// request (install, import, run an action, add an item) to the running
// instance over a local socket and ends. Everything runs on the GUI thread:
// the toolkit delivers socket events through the event loop.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/sckipc.h>

// Topic both sides must name exactly.
extern const wchar_t* const c_IPCTopic;

class CIPCConnection : public wxTCPConnection
{
public:
  ~CIPCConnection() override;

  bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
  bool OnDisconnect() override;

  // The command event a request text asks for (the id, the text or action,
  // the quiet flag), or null for an empty or unknown request. Decodes at
  // most `size` bytes and stops at the first zero; `ok` is false only for
  // an unknown data format.
  static std::unique_ptr<wxCommandEvent> DecodeRequest(const void* data, size_t size, wxIPCFormat format,
                                                       bool& ok);
  // The same for a text that is already decoded.
  static std::unique_ptr<wxCommandEvent> ParseRequest(wxString text);
};

class CIPCServer : public wxTCPServer
{
public:
  ~CIPCServer() override;

  wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
  void Disconnect();

  // The socket path inside the private runtime directory; empty when there
  // is no safe directory.
  static wxString GetServiceName();

  CIPCConnection* m_Connection = nullptr;  // the connection accepted last

private:
  // Every accepted connection stays until shutdown: a peer may still be
  // sending on an older one when the next connects.
  std::vector<std::unique_ptr<CIPCConnection>> m_Accepted;
};

class CIPCClient : public wxTCPClient
{
public:
  ~CIPCClient() override;

  // Refuses a socket that is missing or belongs to someone else.
  bool Connect(const wxString& host, const wxString& service, const wxString& topic);
  wxConnectionBase* OnMakeConnection() override;
  void Disconnect();

  wxConnectionBase* m_Connection = nullptr;  // owned
};
