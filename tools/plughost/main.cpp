// plughost: a command-line VST 2 host for Linux, for tests, benchmarks and demos.

#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/plughost/CommandTable.h"

static void PrintUsage(FILE* out)
{
  std::fprintf(out, "usage: plughost COMMAND PLUGIN.so [options]\n\ncommands:\n");
  for (const Command& c : CommandTable::All())
    std::fprintf(out, "  %-12s %s\n      %s\n", c.name.c_str(), c.summary.c_str(), c.usage.c_str());
}

int main(int argc, char** argv)
{
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))
  {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const Command* command = CommandTable::Find(argv[1]);
  if (!command)
  {
    std::fprintf(stderr, "plughost: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
  if (argc == 3 && (!std::strcmp(argv[2], "--help") || !std::strcmp(argv[2], "-h")))
  {
    std::printf("usage: %s\n  %s\n", command->usage.c_str(), command->summary.c_str());
    return 0;
  }
  try
  {
    return command->run(argc - 1, argv + 1);
  }
  catch (const std::exception& e)
  {
    // For instance an audio file whose header claims more samples than memory can hold.
    std::fprintf(stderr, "plughost %s: %s\n", argv[1], e.what());
    return 1;
  }
}
