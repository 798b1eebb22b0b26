#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

// Runs a shell command for a test and collects what it printed, standard error included.
struct CommandResult
{
  int status = -1;  // the exit status; -1000 - the signal when a signal ended it
  std::string output;
};

inline CommandResult RunCommand(const std::string& command)
{
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000 - WTERMSIG(raw);
  return result;
}
