#include "plugin/dynamics/BlockStatistics.h"

#include <cstddef>
#include <cstdint>

#include "plugin/dynamics/GainKernel.h"

// The pass built three times, for the vectors of AVX-512, of AVX2 and of baseline x86-64.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq")
namespace dynamics::statistics_avx512
{
namespace
{
constexpr int kLanes = 8;
#include "plugin/dynamics/BlockStatisticsPass.h"
}  // namespace
}  // namespace dynamics::statistics_avx512
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2")
namespace dynamics::statistics_avx2
{
namespace
{
constexpr int kLanes = 4;
#include "plugin/dynamics/BlockStatisticsPass.h"
}  // namespace
}  // namespace dynamics::statistics_avx2
#pragma GCC pop_options

namespace dynamics::statistics_sse2
{
namespace
{
constexpr int kLanes = 2;
#include "plugin/dynamics/BlockStatisticsPass.h"
}  // namespace
}  // namespace dynamics::statistics_sse2

namespace dynamics
{
namespace
{

struct PassBuild
{
  BlockStatistics (*measure)(const double*, int32_t, BlockCuts, double*);
  BlockStatistics (*copyAndMeasure)(const double*, double*, int32_t, BlockCuts, double*);
};

PassBuild Choose()
{
  if (CpuHasAvx512())
    return {statistics_avx512::Measure, statistics_avx512::CopyAndMeasure};
  if (CpuHasAvx2())
    return {statistics_avx2::Measure, statistics_avx2::CopyAndMeasure};
  return {statistics_sse2::Measure, statistics_sse2::CopyAndMeasure};
}

// The build for this processor, chosen when the library is loaded (no static initializer
// measures a block), so that no process call makes the choice.
const PassBuild thisProcessor = Choose();

}  // namespace

BlockStatistics MeasureBlock(const double* samples, int32_t frames, BlockCuts cuts,
                             double* piecePeaks)
{
  return thisProcessor.measure(samples, frames, cuts, piecePeaks);
}

BlockStatistics CopyAndMeasure(const double* samples, double* copy, int32_t frames, BlockCuts cuts,
                               double* piecePeaks)
{
  return thisProcessor.copyAndMeasure(samples, copy, frames, cuts, piecePeaks);
}

CopyAndMeasureFunction CopyAndMeasureBuiltFor(InstructionSet set)
{
  switch (set)
  {
  case InstructionSet::kSse2: return statistics_sse2::CopyAndMeasure;
  case InstructionSet::kAvx2: return CpuHasAvx2() ? statistics_avx2::CopyAndMeasure : nullptr;
  case InstructionSet::kAvx512: return CpuHasAvx512() ? statistics_avx512::CopyAndMeasure : nullptr;
  }
  return nullptr;
}

}  // namespace dynamics
