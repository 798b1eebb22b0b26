#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VORSINT_HAS_MXCSR 1
#endif

// Flush-to-zero and denormals-are-zero for the lifetime of the guard; the caller's MXCSR
// is restored on exit. Denormals in recursive filters cost a hundred times a normal
// multiply on x86, so every process frame runs under one of these.
class DenormalGuard
{
public:
#ifdef VORSINT_HAS_MXCSR
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  DenormalGuard() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero); }
  ~DenormalGuard() { _mm_setcsr(mSaved); }

private:
  unsigned mSaved;
#else
  DenormalGuard() = default;
#endif

public:
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;
};
