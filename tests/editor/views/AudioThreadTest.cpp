// What the feed does for a shown Scope and a shown Waveform view on the audio thread: no
// allocation for any block length, up to the longest the host may announce.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/waveform/WaveformControl.h"
#include "tests/editor/views/ViewFixture.h"
#include "tests/plugin/AllocationCounter.h"

namespace
{

// Feeds a shown Scope and a shown Waveform on the audio thread with blocks from zero frames up to
// the longest length announced, checks that no processing call allocates, then checks that both
// views still draw.
class AudioThread : public scope_test::ViewFixture
{};

TEST_F(AudioThread, FeedingBothViewsAllocatesNothing)
{
  constexpr int32_t kLongest = 1 << 17;
  AEffect* effect = plug->GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  // The length announced before processing is switched on: 1 << 17 = 131072 frames, which is also
  // the size of every buffer below.
  effect->dispatcher(effect, effSetBlockSize, 0, kLongest, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  ShowView(0, editor_test::kScope);
  ShowView(1, editor_test::kWaveform);

  std::vector<float> inL(kLongest), inR(kLongest), outL(kLongest), outR(kLongest);
  for (size_t i = 0; i < inL.size(); ++i)
  {
    inL[i] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(i)));
    inR[i] = static_cast<float>(0.3 * std::sin(0.037 * static_cast<double>(i)));
  }
  float* ins[] = {inL.data(), inR.data()};
  float* outs[] = {outL.data(), outR.data()};
  {
    // Only the processing calls are counted: the buffers above and the tick below fall outside
    // this scope.
    AllocationCounter counter;
    // The lengths cover zero, one, one past each view's capacity and the longest, and they end on
    // a short block.
    for (int32_t frames : {64, 4096, 0, 1, 2, 3, 511, WaveformPoints::kCapacity + 1,
                           ScopeFeed::kFullBlock + 1, kLongest, 64})
      effect->processReplacing(effect, ins, outs, frames);
    EXPECT_EQ(counter.Count(), 0u);
  }
  Tick();
  ASSERT_NE(editor().Scope(0)->DrawnDiscs(), nullptr);
  ASSERT_NE(editor().Waveform(1)->DrawnPoints(), nullptr);
  EXPECT_EQ(editor().Scope(0)->DrawnDiscs()->count, 21);
  EXPECT_EQ(editor().Waveform(1)->DrawnPoints()->count, 64);
}

}  // namespace
