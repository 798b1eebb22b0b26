/*
 * Holds the registered resources in one function-local table, made at first use so registrations
 * from other files' static initialisers find it ready. Entries keep the caller's name and data
 * pointers, not copies; lookups compare names by content, one by one.
 */
#include "platform/graphics/EmbeddedResources.h"

#include <cstring>
#include <vector>

namespace
{

std::vector<EmbeddedResources::Entry>& Table()
{
  static std::vector<EmbeddedResources::Entry> table;  // filled before main / at dlopen
  return table;
}

}  // namespace

void EmbeddedResources::Register(const char* name, const unsigned char* data, std::size_t size)
{
  // A null name is ignored rather than stored, since strcmp could not compare it.
  if (!name)
    return;
  for (Entry& e : Table())
  {
    if (std::strcmp(e.name, name) == 0)
    {
      e.data = data;
      e.size = size;
      return;
    }
  }
  Table().push_back(Entry{name, data, size});
}

const EmbeddedResources::Entry* EmbeddedResources::Find(const char* name)
{
  if (!name)
    return nullptr;
  for (const Entry& e : Table())
    if (std::strcmp(e.name, name) == 0)
      return &e;
  return nullptr;
}
