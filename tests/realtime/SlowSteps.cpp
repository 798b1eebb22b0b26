// The editor's slow steps, as the loaded plug-in makes them: the cairo images and FFTW plans it
// makes when its editor opens and draws, what it releases when the editor closes, and every
// block of storage it allocates (the feeds' among them). This program defines these library
// functions itself and exports them, so the plug-in's calls bind here (a program's symbols
// come first in the lookup), pass the UI latch, and go on to the libraries' own functions
// (linked into the program, so found next); operator new and delete are the program's own.
#include <dlfcn.h>

#include <cairo.h>
#include <fftw3.h>

#include <cstdlib>
#include <new>

#include "tests/realtime/UiLatch.h"

#define SLOW_STEP extern "C" __attribute__((visibility("default")))
#define ALLOCATION __attribute__((visibility("default")))

namespace
{
// Allocations from this size on are storage, not bookkeeping (a string, a node): the smallest
// array of a feed's storage is this large.
constexpr size_t kStorageBytes = 16 * 1024;

template <typename Function>
Function Next(Function, const char* name)
{
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

SLOW_STEP cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height)
{
  static const auto next = Next(&cairo_image_surface_create, "cairo_image_surface_create");
  UiLatch::Instance().Step(UiLatch::kStorage, "cairo_image_surface_create");
  return next(format, width, height);
}

SLOW_STEP void cairo_surface_destroy(cairo_surface_t* surface)
{
  static const auto next = Next(&cairo_surface_destroy, "cairo_surface_destroy");
  UiLatch::Instance().Step(UiLatch::kStorage, "cairo_surface_destroy");
  next(surface);
}

SLOW_STEP fftwf_plan fftwf_plan_dft_r2c_1d(int n, float* in, fftwf_complex* out, unsigned flags)
{
  static const auto next = Next(&fftwf_plan_dft_r2c_1d, "fftwf_plan_dft_r2c_1d");
  UiLatch::Instance().Step(UiLatch::kStorage, "fftwf_plan_dft_r2c_1d");
  return next(n, in, out, flags);
}

SLOW_STEP void fftwf_destroy_plan(fftwf_plan plan)
{
  static const auto next = Next(&fftwf_destroy_plan, "fftwf_destroy_plan");
  UiLatch::Instance().Step(UiLatch::kStorage, "fftwf_destroy_plan");
  next(plan);
}

ALLOCATION void* operator new(size_t size)
{
  if (size >= kStorageBytes)
    UiLatch::Instance().Step(UiLatch::kStorage, "operator new");
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

ALLOCATION void* operator new[](size_t size) { return operator new(size); }
ALLOCATION void operator delete(void* p) noexcept { std::free(p); }
ALLOCATION void operator delete[](void* p) noexcept { std::free(p); }
ALLOCATION void operator delete(void* p, size_t) noexcept { std::free(p); }
ALLOCATION void operator delete[](void* p, size_t) noexcept { std::free(p); }
