#pragma once

#include <string>
#include <vector>

// plughost's subcommands. Each cmd_<name>.cpp registers itself with a static
// CommandRegistration, so a new command is a new file and nothing else changes:
//
//   static int RunFoo(int argc, char** argv);   // argv[0] is the command name
//   static CommandRegistration foo("foo", "foo PLUGIN.so [--bar]", "does foo", RunFoo);
//
// The run function returns the process exit status and prints its own errors to stderr.
struct Command
{
  std::string name;
  std::string usage;
  std::string summary;
  int (*run)(int argc, char** argv);
};

class CommandTable
{
public:
  static void Add(const Command& command);
  static const Command* Find(const std::string& name);
  // In name order.
  static std::vector<Command> All();
};

struct CommandRegistration
{
  CommandRegistration(const char* name, const char* usage, const char* summary,
                      int (*run)(int, char**))
  {
    CommandTable::Add(Command{name, usage, summary, run});
  }
};
