// Writes the benchmarks' calendar to a file, so that the whole program can be
// measured on the same items the store's benchmarks read:
//   bench_calendar_file OUT.ics [ITEMS]
// Without ITEMS the benchmarks' default calendar; with it a busy person's
// calendar of that many items.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/BenchCalendar.h"

int main(int argc, char** argv)
{
  if (argc < 2 || argc > 3)
  {
    std::fprintf(stderr, "usage: %s OUT.ics [ITEMS]\n", argv[0]);
    return 2;
  }
  if (argc == 3)
  {
    if (std::atoi(argv[2]) <= 0)
    {
      std::fprintf(stderr, "%s: ITEMS must be a positive number\n", argv[0]);
      return 2;
    }
    setenv("PLUMETRA_BENCH_ITEMS", argv[2], 1);
  }
  const std::string text = bench_calendar::CalendarText();
  FILE* file = std::fopen(argv[1], "wb");
  if (!file)
  {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written)
  {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
