#pragma once

// Natural logarithm and exponential on a vector of doubles, written with the compiler's
// generic vectors so that one source serves every instruction set it is compiled for: SSE2
// (baseline x86-64), AVX2 or AVX-512, with two, four or eight lanes to match. The operations
// are the same IEEE additions, multiplications and divisions in the same order on every lane
// and every instruction set, and no fused multiply-add is used (the kernels are built with
// -ffp-contract=off), so a value gets the same bits everywhere: in a padded tail or a full
// vector, on any of the instruction sets.
//
// Only for the compressor's kernels (GainKernel*.cpp). Everything here is internal to the
// translation unit that includes it: each is compiled for its own instruction set, and all
// of it is inlined, so the warning about the calling convention of wide vectors without the
// matching instruction set concerns no real call. GCC reports it at the end of the
// translation unit, so it is switched off for the whole unit that includes this header.

#include <cstdint>

#pragma GCC diagnostic ignored "-Wpsabi"

namespace dynamics
{
namespace vecmath
{

typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));
typedef double Vec8 __attribute__((vector_size(64)));

template <class V>
struct Lanes;
template <>
struct Lanes<Vec2>
{
  static constexpr int kCount = 2;
  typedef int64_t Mask __attribute__((vector_size(16)));   // comparison results
  typedef uint64_t Bits __attribute__((vector_size(16)));  // bit patterns
};
template <>
struct Lanes<Vec4>
{
  static constexpr int kCount = 4;
  typedef int64_t Mask __attribute__((vector_size(32)));
  typedef uint64_t Bits __attribute__((vector_size(32)));
};
template <>
struct Lanes<Vec8>
{
  static constexpr int kCount = 8;
  typedef int64_t Mask __attribute__((vector_size(64)));
  typedef uint64_t Bits __attribute__((vector_size(64)));
};

#define VORSINT_VECMATH_INLINE static inline __attribute__((always_inline))

template <class V>
VORSINT_VECMATH_INLINE V Splat(double x)
{
  V v;
  for (int i = 0; i < Lanes<V>::kCount; ++i)
    v[i] = x;
  return v;
}

template <class V>
VORSINT_VECMATH_INLINE typename Lanes<V>::Bits Bits(const V& x)
{
  return __builtin_bit_cast(typename Lanes<V>::Bits, x);
}

template <class V>
VORSINT_VECMATH_INLINE V FromBits(const typename Lanes<V>::Bits& x)
{
  return __builtin_bit_cast(V, x);
}

// mask ? ifTrue : ifFalse, lane by lane, by bits (a mask lane is all ones or all zeros).
template <class V>
VORSINT_VECMATH_INLINE V Select(const typename Lanes<V>::Mask& mask, const V& ifTrue,
                                const V& ifFalse)
{
  const auto m = __builtin_bit_cast(typename Lanes<V>::Bits, mask);
  return FromBits<V>((Bits(ifTrue) & m) | (Bits(ifFalse) & ~m));
}

// ln(2) split so that n * kLn2Hi is exact for every exponent n a double can have.
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kTwoPow52 = 4503599627370496.0;

// out = ln(x) for positive normal x. Zero, subnormals, infinities and NaN give finite
// values of no meaning: callers screen them out.
template <class V>
VORSINT_VECMATH_INLINE void Log(const V& x, V& out)
{
  const auto bits = Bits(x);
  // Mantissa m in [1, 2) and the biased exponent as a double (the 2^52 trick stands in for
  // a 64-bit integer conversion, which SSE2 and AVX2 lack).
  V m = FromBits<V>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
  V e = FromBits<V>(((bits >> 52) & 0x7FFULL) | 0x4330000000000000ULL) - (kTwoPow52 + 1023.0);
  // Centre the mantissa on 1: m in [sqrt(1/2), sqrt(2)).
  const auto big = m > 0x1.6a09e667f3bcdp+0;
  m = Select<V>(big, m * 0.5, m);
  e = e + Select<V>(big, Splat<V>(1.0), Splat<V>(0.0));

  // ln(m) = 2 atanh(s) with s = f / (2 + f), f = m - 1 (exact); written as
  // f - (f^2/2 - s (f^2/2 + R)) so that the large term f carries no rounding.
  const V f = m - 1.0;
  const V s = f / (2.0 + f);
  const V z = s * s;
  const V w = z * z;
  // R = sum 2 z^k / (2k + 1), k = 1..10 (|s| < 0.172 leaves the tail below 1e-18), in two
  // interleaved halves to shorten the dependency chain.
  V odd = Splat<V>(2.0 / 19.0);
  odd = odd * w + 2.0 / 15.0;
  odd = odd * w + 2.0 / 11.0;
  odd = odd * w + 2.0 / 7.0;
  odd = odd * w + 2.0 / 3.0;
  V even = Splat<V>(2.0 / 21.0);
  even = even * w + 2.0 / 17.0;
  even = even * w + 2.0 / 13.0;
  even = even * w + 2.0 / 9.0;
  even = even * w + 2.0 / 5.0;
  const V r = z * odd + w * even;
  const V hfsq = 0.5 * (f * f);
  const V tail = s * (hfsq + r) + e * kLn2Lo;
  out = e * kLn2Hi + (f - (hfsq - tail));
}

// exp(r) for |r| <= ln2 / 2 by its Taylor series to r^13 / 13! (the next term is below 1e-17
// relative), in two interleaved halves to shorten the dependency chain.
template <class V>
VORSINT_VECMATH_INLINE V ExpReduced(const V& r)
{
  const V r2 = r * r;
  V odd = Splat<V>(1.0 / 6227020800.0);  // odd powers: r * (1/1! + r^2/3! + ... )
  odd = odd * r2 + 1.0 / 39916800.0;
  odd = odd * r2 + 1.0 / 362880.0;
  odd = odd * r2 + 1.0 / 5040.0;
  odd = odd * r2 + 1.0 / 120.0;
  odd = odd * r2 + 1.0 / 6.0;
  odd = odd * r2 + 1.0;
  V even = Splat<V>(1.0 / 479001600.0);  // even powers: 1 + r^2/2! + ...
  even = even * r2 + 1.0 / 3628800.0;
  even = even * r2 + 1.0 / 40320.0;
  even = even * r2 + 1.0 / 720.0;
  even = even * r2 + 1.0 / 24.0;
  even = even * r2 + 0.5;
  return (even * r2 + r * odd) + 1.0;
}

constexpr double kExpLowest = -708.3964185322641;  // ln(DBL_MIN)
constexpr double kExpHighest = 709.782712893384;   // ln(DBL_MAX)
constexpr double kShifter = 6755399441055744.0;    // 1.5 * 2^52: adding it rounds to integer

// x = n ln2 + r with n an integer (as a double) and |r| <= ln2 / 2, for x in the clamped range.
template <class V>
VORSINT_VECMATH_INLINE void ExpSplit(const V& xc, V& n, V& r)
{
  const V t = xc * 0x1.71547652b82fep+0 + kShifter;
  n = t - kShifter;
  r = (xc - n * kLn2Hi) - n * kLn2Lo;
}

// 2^k for integer k in [-1022, 1023] given as a double: k + kShifter holds k in its low
// mantissa bits (two's complement against the shifter's).
template <class V>
VORSINT_VECMATH_INLINE V PowerOfTwo(const V& k)
{
  const auto kBits = Bits(V(k + kShifter)) - 0x4338000000000000ULL;
  return FromBits<V>((kBits + 1023) << 52);
}

// out = exp(x) for every double: 0 below ln(DBL_MIN) (results there would be subnormal, and
// the process call flushes those anyway), +inf above ln(DBL_MAX), NaN for NaN.
template <class V>
VORSINT_VECMATH_INLINE void Exp(const V& x, V& out)
{
  V xc = Select<V>(x > kExpLowest, x, Splat<V>(kExpLowest));  // NaN becomes kExpLowest here
  xc = Select<V>(xc < kExpHighest, xc, Splat<V>(kExpHighest));
  V n, r;
  ExpSplit(xc, n, r);
  V p = ExpReduced(r);
  // n = 1024 has no power of two, so positive n is applied as 2 * 2^(n - 1).
  const auto positive = n > 0.0;
  const V k = n - Select<V>(positive, Splat<V>(1.0), Splat<V>(0.0));
  p = Select<V>(positive, p + p, p);
  V result = p * PowerOfTwo(k);
  result = Select<V>(x >= kExpLowest, result, Splat<V>(0.0));  // false for NaN too
  result = Select<V>(x > kExpHighest, Splat<V>(__builtin_huge_val()), result);
  out = Select<V>(x == x, result, x);
}

// Exp for x <= ln2 / 2 that is not NaN (no overflow, no positive exponent), with the same
// bits as Exp there and fewer instructions: the compressor's gains, which never exceed 1.
template <class V>
VORSINT_VECMATH_INLINE void ExpNotAboveHalfLn2(const V& x, V& out)
{
  const V xc = Select<V>(x > kExpLowest, x, Splat<V>(kExpLowest));
  V n, r;
  ExpSplit(xc, n, r);
  const V result = ExpReduced(r) * PowerOfTwo(n);
  out = Select<V>(x >= kExpLowest, result, Splat<V>(0.0));
}

}  // namespace vecmath
}  // namespace dynamics
