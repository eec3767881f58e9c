// CSharedLibrary: one system library opened when its first user asks for it
// instead of at the program's start, and the functions looked up in it.
// It is never closed: the libraries loaded this way keep threads and global
// state, and unloading one under a thread ends the process. Made by the
// library's table (CurlLibrary, GStreamerLibrary); any thread.
#pragma once

#include <string>

class CSharedLibrary
{
public:
  // Opens fileName locally: the program's own definitions of the
  // library's functions stay the ones every caller reaches.
  explicit CSharedLibrary(const char* fileName);

  bool IsOpen() const { return m_Handle != nullptr; }
  // Why the library or a function is missing, in the system loader's words;
  // "" while nothing is.
  const std::string& Error() const { return m_Error; }

  // Sets `function` to the library's function `name`: null, with Error()
  // naming the first that is missing, when the library is not open or
  // lacks it.
  template <typename Function>
  bool LookUp(const char* name, Function& function)
  {
    function = reinterpret_cast<Function>(Find(name));
    return function != nullptr;
  }

private:
  void* Find(const char* name);

  std::string m_FileName;
  void* m_Handle = nullptr;
  std::string m_Error;
};
