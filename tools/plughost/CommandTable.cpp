#include "tools/plughost/CommandTable.h"

#include <algorithm>

namespace
{
// Built on first use: registrations run during static initialisation in any order.
std::vector<Command>& Table()
{
  static std::vector<Command> table;
  return table;
}
}  // namespace

void CommandTable::Add(const Command& command) { Table().push_back(command); }

const Command* CommandTable::Find(const std::string& name)
{
  for (const Command& c : Table())
    if (c.name == name)
      return &c;
  return nullptr;
}

std::vector<Command> CommandTable::All()
{
  std::vector<Command> all = Table();
  std::sort(all.begin(), all.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  return all;
}
