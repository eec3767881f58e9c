/*
 * Opens a library and resolves names in it, keeping the first failure as the error text.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

CSharedLibrary::CSharedLibrary(const char* fileName) : m_FileName(fileName)
{
  m_Handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (m_Handle)
    return;
  const char* reason = dlerror();
  m_Error = reason ? reason : m_FileName + ": cannot open shared object file";
}

void* CSharedLibrary::Find(const char* name)
{
  if (!m_Handle)
    return nullptr;
  void* function = dlsym(m_Handle, name);
  // Only the first miss is recorded; later ones leave the text alone.
  if (!function && m_Error.empty())
    m_Error = std::string(name) + ": not found in " + m_FileName;
  return function;
}
