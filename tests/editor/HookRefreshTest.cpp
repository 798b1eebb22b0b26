// The parameter-change hook's refreshes of the editor: each parameter reaches the copies it
// concerns (every view's and the meter's, and its value box) and no others.

#include <gtest/gtest.h>

#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

// The copies a host change reaches, read back from every control that keeps one.
struct Copies
{
  // Each view copy has one slot per panel, 0 and 1, read from that panel's own Knee or Loudness
  // view.
  double kneeThreshold[2], kneeRatio[2], kneeMix[2];
  double loudnessThreshold[2], loudnessRatio[2], loudnessMix[2];
  double meterThreshold, meterRatio, meterMix;
};

// Takes one snapshot of every copy: both panels' Knee and Loudness views and the curve record
// behind the meter, so a test can compare the whole set before and after one change.
Copies Read(Vorsint& plug)
{
  VorsintEditor& editor = plug.Editor();
  Copies c{};
  for (int p = 0; p < 2; ++p)
  {
    c.kneeThreshold[p] = editor.Knee(p)->ThresholdDb();
    c.kneeRatio[p] = editor.Knee(p)->Ratio();
    c.kneeMix[p] = editor.Knee(p)->Mix();
    c.loudnessThreshold[p] = editor.Loudness(p)->ThresholdDb();
    c.loudnessRatio[p] = editor.Loudness(p)->Ratio();
    c.loudnessMix[p] = editor.Loudness(p)->Mix();
  }
  // The meter and its feed draw on the curve record.
  c.meterThreshold = plug.Feeds().Curve().ThresholdDb();
  c.meterRatio = plug.Feeds().Curve().Ratio();
  c.meterMix = plug.Feeds().Curve().Mix();
  return c;
}

// No effOpen is sent here, so these values come from construction alone. Threshold -6 dB and ratio
// 2 : 1 appear in both panels and the meter.
TEST_F(EditorFixture, BeforeTheHostOpensThePlugInTheViewsShowThresholdAndRatio)
{
  const Copies c = Read(*plug);
  for (int p = 0; p < 2; ++p)
  {
    EXPECT_EQ(c.kneeThreshold[p], -6.0);
    EXPECT_EQ(c.kneeRatio[p], 2.0);
    EXPECT_EQ(c.loudnessThreshold[p], -6.0);
  }
  EXPECT_EQ(c.meterThreshold, -6.0);
  EXPECT_EQ(c.meterRatio, 2.0);
}

TEST_F(EditorFixture, EachParameterReachesItsCopies)
{
  AEffect* effect = plug->GetEffect();
  // Every `before` snapshot then already holds the hook's values, so any difference after
  // setParameter can only come from that one change.
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);  // every parameter through the hook
  const struct
  {
    ParamIndex index;
    float normalised;
    const char* box;
  } cases[] = {
      {kThreshold, 0.5f, "-18.00 dB"}, {kRatio, 1.0f, "10.00 : 1"}, {kDryWet, 0.5f, "50.0 %"},
      {kGain, 0.75f, "12.00 dB"},      {kAttack, 0.0f, "1 ms"},     {kRelease, 1.0f, "300 ms"},
  };
  // All cases run in turn on one instance. Each case's expectation starts from whatever the
  // earlier cases left, and only the fields its parameter concerns may move.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.box);
    const Copies before = Read(*plug);
    effect->setParameter(effect, c.index, c.normalised);
    const Copies after = Read(*plug);
    EXPECT_EQ(editor().ValueBox(c.index)->Text(), c.box);
    // Threshold at 0.5 gives -18 dB, shown as "-18.00 dB". Ratio at 1.0 gives 10 : 1. DryWet at
    // 0.5 gives a mix of 0.5, a fraction, while its box reads 50.0 %.
    Copies expected = before;
    switch (c.index)
    {
    case kThreshold:
      for (int p = 0; p < 2; ++p)
        expected.kneeThreshold[p] = expected.loudnessThreshold[p] = -18.0;
      expected.meterThreshold = -18.0;
      break;
    case kRatio:
      for (int p = 0; p < 2; ++p)
        expected.kneeRatio[p] = expected.loudnessRatio[p] = 10.0;
      expected.meterRatio = 10.0;
      break;
    case kDryWet:
      for (int p = 0; p < 2; ++p)
        expected.kneeMix[p] = expected.loudnessMix[p] = 0.5;
      expected.meterMix = 0.5;
      break;
    default: break;  // Gain, Attack and Release: the box alone
    }
    // Every field the changed parameter does not concern must still equal its value in `before`.
    for (int p = 0; p < 2; ++p)
    {
      EXPECT_DOUBLE_EQ(after.kneeThreshold[p], expected.kneeThreshold[p]);
      EXPECT_DOUBLE_EQ(after.kneeRatio[p], expected.kneeRatio[p]);
      EXPECT_DOUBLE_EQ(after.kneeMix[p], expected.kneeMix[p]);
      EXPECT_DOUBLE_EQ(after.loudnessThreshold[p], expected.loudnessThreshold[p]);
      EXPECT_DOUBLE_EQ(after.loudnessRatio[p], expected.loudnessRatio[p]);
      EXPECT_DOUBLE_EQ(after.loudnessMix[p], expected.loudnessMix[p]);
    }
    EXPECT_DOUBLE_EQ(after.meterThreshold, expected.meterThreshold);
    EXPECT_DOUBLE_EQ(after.meterRatio, expected.meterRatio);
    EXPECT_DOUBLE_EQ(after.meterMix, expected.meterMix);
  }
}

}  // namespace
