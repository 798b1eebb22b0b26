/*
 * Compares the vectorised Log and Exp, called through one lane of a Vec4, with the C library's log
 * and exp. Both must stay within 2 units in the last place: log over random mantissas in every
 * normal binade, and exp over its whole finite range. ExpNotAboveHalfLn2 must give the same bits
 * as Exp on its domain, and listed special inputs must give fixed results. A value must also give
 * the same bits whichever lane holds it and whatever its neighbours are.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "plugin/dynamics/VectorMath.h"

namespace
{

using dynamics::vecmath::Vec4;

// Only lane 0 carries x; the other lanes hold 1.0, so each of them has a finite logarithm.
double LogOf(double x)
{
  Vec4 out;
  dynamics::vecmath::Log<Vec4>(Vec4{x, 1.0, 1.0, 1.0}, out);
  return out[0];
}

double ExpOf(double x)
{
  // The filler lanes hold 0.0, whose exponential is exactly 1.
  Vec4 out;
  dynamics::vecmath::Exp<Vec4>(Vec4{x, 0.0, 0.0, 0.0}, out);
  return out[0];
}

// Distance in units in the last place of `expected`.
double Ulps(double got, double expected)
{
  // The early return also covers matching infinities, which would otherwise give inf − inf.
  if (got == expected)
    return 0.0;
  // This is the spacing from |expected| to the next double above it; for expected = 1.0 it is
  // 2^-52.
  const double ulp = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
  return std::fabs(got - expected) / ulp;
}

double FromBits(uint64_t bits)
{
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

TEST(VectorMath, LogMatchesTheCLibraryOverEveryNormalDouble)
{
  // Every binade, with random mantissas, plus the values where the reduction switches.
  std::mt19937_64 rng(7);
  double worst = 0.0;
  // Biased exponents 1 through 2046 are every normal binade, leaving out zero and subnormals (0)
  // as well as infinities and NaN (2047).
  for (uint64_t exponent = 1; exponent <= 2046; ++exponent)
    for (int k = 0; k < 64; ++k)
    {
      // The exponent goes in bits 52 and up, with a random 52-bit mantissa below and a clear sign
      // bit, so x is always a positive normal double.
      const double x = FromBits(exponent << 52 | (rng() & 0x000FFFFFFFFFFFFFULL));
      worst = std::max(worst, Ulps(LogOf(x), std::log(x)));
    }
  for (double x : {DBL_MIN, DBL_MAX, 1.0, std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0),
                   M_SQRT2, std::nextafter(M_SQRT2, 2.0), std::nextafter(M_SQRT2, 1.0), 0.5, 2.0,
                   1e-25, 1e-25 + 1e-40, 0.9999999, 1.0000001})
    worst = std::max(worst, Ulps(LogOf(x), std::log(x)));
  EXPECT_LE(worst, 2.0);
  EXPECT_EQ(LogOf(1.0), 0.0);
}

TEST(VectorMath, ExpMatchesTheCLibraryOverItsWholeRange)
{
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> wide(-708.39, 709.78);
  std::uniform_real_distribution<double> narrow(-2.0, 2.0);
  double worst = 0.0;
  for (int k = 0; k < 200000; ++k)
  {
    // c tests arguments within 2e-10 of zero, where the result is within rounding distance of 1.
    const double a = wide(rng), b = narrow(rng), c = narrow(rng) * 1e-10;
    worst = std::max({worst, Ulps(ExpOf(a), std::exp(a)), Ulps(ExpOf(b), std::exp(b)),
                      Ulps(ExpOf(c), std::exp(c))});
  }
  for (double x : {-708.3964185322641, 709.78, 709.782712893384, -1e-300, 1e-300, 0.5 * M_LN2,
                   -0.5 * M_LN2, M_LN2, -M_LN2, 1.0, -1.0, 700.0, -700.0})
    worst = std::max(worst, Ulps(ExpOf(x), std::exp(x)));
  EXPECT_LE(worst, 2.0);
}

TEST(VectorMath, ExpForGainsHasTheSameBitsAsExpOnItsDomain)
{
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> wide(-800.0, 0.5 * M_LN2);
  std::uniform_real_distribution<double> narrow(-1e-3, 1e-3);
  for (int k = 0; k < 100000; ++k)
  {
    // The lanes hold wide negative arguments, values near zero, magnitudes below about 1e-27, and
    // wide values scaled by 2^-60.
    const Vec4 x = {wide(rng), narrow(rng), -wide(rng) * 1e-30, std::ldexp(wide(rng), -60)};
    Vec4 fast, full;
    dynamics::vecmath::ExpNotAboveHalfLn2<Vec4>(x, fast);
    dynamics::vecmath::Exp<Vec4>(x, full);
    for (int lane = 0; lane < 4; ++lane)
      ASSERT_EQ(fast[lane], full[lane]) << x[lane];
  }
}

TEST(VectorMath, ExpEdgesAndSpecialValues)
{
  EXPECT_EQ(ExpOf(0.0), 1.0);
  EXPECT_EQ(ExpOf(-0.0), 1.0);
  EXPECT_EQ(ExpOf(-1e-40), 1.0);  // the compressor's idle gain must be exactly 1
  EXPECT_EQ(ExpOf(-709.0), 0.0);  // would be subnormal: flushed
  EXPECT_EQ(ExpOf(-1e308), 0.0);
  EXPECT_EQ(ExpOf(-INFINITY), 0.0);
  EXPECT_EQ(ExpOf(710.0), INFINITY);
  EXPECT_EQ(ExpOf(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(ExpOf(NAN)));
  // Just above the smallest normal double: kept, as accurate as the rest of the range.
  EXPECT_LE(Ulps(ExpOf(-708.39), std::exp(-708.39)), 2.0);
}

TEST(VectorMath, EveryLaneGivesTheSameBits)
{
  // The compressor computes a block's tail in a padded vector; no lane may differ.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-50.0, 50.0);
  for (int k = 0; k < 10000; ++k)
  {
    // b is an exponential, so every log input is positive.
    const double a = u(rng), b = std::exp(u(rng));
    const int lane = k % 4;
    // The three neighbouring lanes keep fixed filler values, so only the lane's position changes.
    Vec4 x = {3.0, -1.0, 0.5, 2.0}, out;
    x[lane] = a;
    dynamics::vecmath::Exp<Vec4>(x, out);
    ASSERT_EQ(out[lane], ExpOf(a));
    x = Vec4{3.0, 1.0, 0.5, 2.0};
    x[lane] = b;
    dynamics::vecmath::Log<Vec4>(x, out);
    ASSERT_EQ(out[lane], LogOf(b));
  }
}

}  // namespace
