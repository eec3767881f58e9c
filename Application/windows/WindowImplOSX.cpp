// The platform-independent answers of the platform window; everything that
// talks to the windowing system is in the backend under platform/.
#include "windows/WindowImplOSX.h"

#include "handlers/HostFunctions.h"

wxString CWindowImplOSX::GetPluginExtension()
{
  return L".so";
}

const wchar_t* CWindowImplOSX::GetPathSeparator()
{
  return L"/";
}

wxMemoryBuffer CWindowImplOSX::GetMachineID()
{
  // One identifier for the whole program: the credential store reads the
  // same bytes through the host functions, and stored secrets depend on them
  // staying the same from run to run.
  // A copy of its own, so that no caller can change the shared bytes.
  const wxMemoryBuffer& id = Plumetra_GetMachineID();
  wxMemoryBuffer copy;
  copy.AppendData(id.GetData(), id.GetDataLen());
  return copy;
}
