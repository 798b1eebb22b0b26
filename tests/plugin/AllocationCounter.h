#pragma once

#include <cstddef>

// Counts the calls of the global operator new made on the calling thread while a counter is
// alive (the test program replaces operator new to feed it).
class AllocationCounter
{
public:
  AllocationCounter();
  ~AllocationCounter();
  size_t Count() const;
};
