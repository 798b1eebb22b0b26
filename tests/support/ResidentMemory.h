#pragma once

#include <unistd.h>

#include <cstdio>

// The resident memory of this process in KiB (0 when /proc cannot be read), for tests and
// benchmarks of what instances and editors hold.
inline long ResidentKiB()
{
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
