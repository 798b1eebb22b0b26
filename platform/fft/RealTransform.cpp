#include "platform/fft/RealTransform.h"

#include <dlfcn.h>
#include <fftw3.h>

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace fft
{
namespace
{

// FFTW's planner keeps process-wide tables and wisdom. Its own lock (installed once) also
// serialises other plug-ins in the host that use the same FFTW; ours covers the calls that
// FFTW's hook may leave out, plan destruction among them, between this library's objects.
std::mutex& PlannerMutex()
{
  static std::mutex mutex;
  return mutex;
}

// Keeps the shared library that holds the symbol loaded until the process ends.
void KeepLoaded(const void* symbol)
{
  Dl_info info;
  if (dladdr(symbol, &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // never closed
}

// Installs FFTW's planner lock once per process. The hooks it installs live in
// libfftw3f_threads and are called from libfftw3f by every later plan, ours or another
// plug-in's: neither library may be unloaded with this plug-in, or the next plan calls code
// that is gone (and FFTW's planner memory would be lost at every load).
void MakePlannerThreadSafe()
{
  static std::once_flag once;
  std::call_once(once, [] {
    KeepLoaded(reinterpret_cast<const void*>(&fftwf_make_planner_thread_safe));
    KeepLoaded(reinterpret_cast<const void*>(&fftwf_execute));
    fftwf_make_planner_thread_safe();
  });
}

}  // namespace

RealTransform::RealTransform(int length_) : length(length_)
{
  if (length < 2 || length % 2 != 0)
    throw std::invalid_argument("RealTransform: the length must be even and at least 2");
  const size_t floats = static_cast<size_t>(length) + 2;
  MakePlannerThreadSafe();
  std::lock_guard<std::mutex> lock(PlannerMutex());
  data = fftwf_alloc_real(floats);
  if (!data)
    throw std::bad_alloc();
  // Estimated rather than measured: planning stays a few milliseconds, where measuring would
  // hold FFTW's process-wide lock for half a second when the plug-in is made.
  plan = fftwf_plan_dft_r2c_1d(length, data, reinterpret_cast<fftwf_complex*>(data), FFTW_ESTIMATE);
  if (!plan)
  {
    fftwf_free(data);
    throw std::bad_alloc();
  }
  std::memset(data, 0, floats * sizeof(float));
}

RealTransform::~RealTransform()
{
  std::lock_guard<std::mutex> lock(PlannerMutex());
  fftwf_destroy_plan(plan);
  fftwf_free(data);
}

void RealTransform::Forward() { fftwf_execute(plan); }

}  // namespace fft
