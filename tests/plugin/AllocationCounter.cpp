/*
 * A thread-local heap allocation counter. The replaced global operator new adds one to the count
 * while a counter is alive on the calling thread. Construction resets the count and starts
 * counting, and destruction stops it. Every new and delete form uses malloc and free, so the pairs
 * match.
 */
#include "tests/plugin/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;
}  // namespace

AllocationCounter::AllocationCounter()
{
  allocations = 0;
  counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

size_t AllocationCounter::Count() const { return allocations; }

void* operator new(size_t size)
{
  if (counting)
    ++allocations;
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
