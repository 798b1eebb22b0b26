#pragma once

struct fftwf_plan_s;

namespace fft
{

// The forward transform of a real single-precision frame of a fixed length, in place:
// X[k] = sum over j of t[j] e^(-2 pi i jk / n), unscaled, for k = 0 .. n/2.
//
// Making and destroying one plans with FFTW, which takes time and is not safe on every
// thread at once; both happen outside the process call, under a lock that every user of FFTW
// in the process shares (other plug-ins in the same host may plan at the same moment).
// Forward() only executes the plan: it allocates nothing and takes no lock, so it may run on
// any thread, the audio thread included. One object is used by one thread at a time;
// different objects run in parallel.
class RealTransform
{
public:
  // length >= 2 and even; throws std::invalid_argument otherwise, std::bad_alloc when FFTW
  // cannot make the arrays or the plan.
  explicit RealTransform(int length);
  ~RealTransform();
  RealTransform(const RealTransform&) = delete;
  RealTransform& operator=(const RealTransform&) = delete;

  int Length() const { return length; }

  // The frame: Length() samples, aligned for FFTW's vector code, zero after construction.
  // Forward() overwrites it with its result, so every frame writes all of it.
  float* Input() { return data; }
  void Forward();
  // The bins 0 .. Length()/2 of the last Forward() as (real, imaginary) pairs, bin k at
  // [2k] and [2k + 1]; the same storage as the input.
  const float* Output() const { return data; }

private:
  int length;
  float* data = nullptr;  // Length() + 2 floats: the last bin needs two more
  fftwf_plan_s* plan = nullptr;
};

}  // namespace fft
