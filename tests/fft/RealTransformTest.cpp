// The FFT wrapper against a direct evaluation of the transform it promises.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

#include "platform/fft/RealTransform.h"

namespace
{

// X[k] = sum over j of t[j] e^(-2 pi i jk / n), in double.
std::complex<double> DirectBin(const std::vector<float>& t, int k)
{
  const double n = static_cast<double>(t.size());
  std::complex<double> sum = 0.0;
  for (size_t j = 0; j < t.size(); ++j)
    sum += static_cast<double>(t[j]) *
           std::polar(1.0, -2.0 * M_PI * static_cast<double>(j) * k / n);
  return sum;
}

TEST(RealTransform, MatchesTheDirectTransformAtEveryBin)
{
  // Powers of two and a length FFTW factors otherwise; the last one the view's own.
  for (int n : {2, 8, 1000, 4096, 32768})
  {
    SCOPED_TRACE(n);
    fft::RealTransform transform(n);
    ASSERT_EQ(transform.Length(), n);
    std::vector<float> frame(static_cast<size_t>(n));
    unsigned s = 7;
    // Zero padding after the first quarter, as the view's frames have.
    for (size_t j = 0; j < frame.size(); ++j)
    {
      s = s * 1664525u + 1013904223u;
      frame[j] = j <= frame.size() / 4 ? static_cast<float>((s >> 8) * (1.0 / 16777216.0) - 0.5)
                                       : 0.0f;
    }
    std::copy(frame.begin(), frame.end(), transform.Input());
    transform.Forward();
    const float* bins = transform.Output();
    double energy = 0.0;
    for (float v : frame)
      energy += static_cast<double>(v) * v;
    // Single precision: rounding grows with the bins' size (sqrt(energy) on average) and
    // with the number of passes.
    const double tolerance = 2e-6 * std::sqrt(energy) * std::log2(n) + 1e-6;
    const int step = n > 4096 ? 61 : 1;  // the direct transform is slow at 32768
    for (int k = 0; k <= n / 2; k += step)
    {
      const std::complex<double> expected = DirectBin(frame, k);
      EXPECT_NEAR(bins[2 * k], expected.real(), tolerance) << "bin " << k;
      EXPECT_NEAR(bins[2 * k + 1], expected.imag(), tolerance) << "bin " << k;
    }
  }
}

TEST(RealTransform, StartsZeroedAndTakesEachFrameWhole)
{
  fft::RealTransform transform(64);
  // A new object's frame is silence.
  transform.Forward();
  for (int k = 0; k <= 32; ++k)
  {
    EXPECT_EQ(transform.Output()[2 * k], 0.0f);
    EXPECT_EQ(transform.Output()[2 * k + 1], 0.0f);
  }
  // A unit impulse rewritten after a transform gives a flat spectrum again.
  for (int round = 0; round < 2; ++round)
  {
    std::fill(transform.Input(), transform.Input() + 64, 0.0f);
    transform.Input()[0] = 1.0f;
    transform.Forward();
    for (int k = 0; k <= 32; ++k)
    {
      EXPECT_FLOAT_EQ(transform.Output()[2 * k], 1.0f) << round << " " << k;
      EXPECT_FLOAT_EQ(transform.Output()[2 * k + 1], 0.0f) << round << " " << k;
    }
  }
}

TEST(RealTransform, RefusesLengthsWithoutAHalf)
{
  for (int n : {-2, 0, 1, 7})
    EXPECT_THROW(fft::RealTransform transform(n), std::invalid_argument) << n;
}

}  // namespace
