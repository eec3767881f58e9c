// Replays saved inputs through a fuzz driver where libFuzzer is not at hand
// (any compiler): the driver the first argument names, then every file of
// the folders or files named after it, in name order, once each. A crash, a failed check or an input that
// runs past its time limit ends the run with the input's name on stderr.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReplayDrivers.h"

namespace
{
// Generous for a loaded CI machine; every saved input takes well under a
// second when the code is sound.
constexpr unsigned c_SecondsPerInput = 20;
// Peak resident memory: every saved input stays far below it (tens of
// megabytes) when the code is sound; input that makes the program hold
// hundreds of megabytes is a finding.
constexpr long c_PeakKilobytes = 512 * 1024;
// A hard stop for the unsanitized build, well above the peak budget, so an
// unbounded allocation fails here instead of in the machine's swap.
constexpr rlim_t c_AddressSpace = rlim_t(4) << 30;

const char* g_Current = "";

void OnSignal(int signal)
{
  const char* what = signal == SIGALRM ? "timed out: " : "crashed: ";
  ssize_t ignored = write(STDERR_FILENO, what, strlen(what));
  ignored = write(STDERR_FILENO, g_Current, strlen(g_Current));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  ::signal(signal, SIG_DFL);
  raise(signal == SIGALRM ? SIGABRT : signal);
}

bool IsSanitized()
{
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}
}  // namespace

int main(int argc, char** argv)
{
  namespace fs = std::filesystem;
  const ReplayDriver* driver = g_ReplayDrivers;
  while (driver->name && (argc < 2 || strcmp(driver->name, argv[1]) != 0))
    driver++;
  if (!driver->name)
  {
    fprintf(stderr, "usage: %s DRIVER INPUT...; drivers:", argv[0]);
    for (const ReplayDriver* known = g_ReplayDrivers; known->name; known++)
      fprintf(stderr, " %s", known->name);
    fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; i++)
  {
    const fs::path place(argv[i]);
    if (fs::is_directory(place))
    {
      for (const auto& entry : fs::directory_iterator(place))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
          inputs.push_back(entry.path());
    }
    else if (fs::is_regular_file(place))
      inputs.push_back(place);
    else
    {
      fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty())
  {
    fprintf(stderr, "no inputs to replay\n");
    return 2;
  }

  if (!IsSanitized())
  {
    rlimit limit{c_AddressSpace, c_AddressSpace};
    setrlimit(RLIMIT_AS, &limit);
  }
  for (int signal : {SIGALRM, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    ::signal(signal, OnSignal);

  for (const fs::path& path : inputs)
  {
    const std::string& name = path.native();
    g_Current = name.c_str();
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    alarm(c_SecondsPerInput);
    driver->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    alarm(0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!IsSanitized() && usage.ru_maxrss > c_PeakKilobytes)
    {
      fprintf(stderr, "used %ld MB: %s\n", usage.ru_maxrss / 1024, g_Current);
      return 1;
    }
  }
  printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
