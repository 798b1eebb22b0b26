// Factory settings chosen in the editor as a host sees them: the four parameters, their
// edits (each framed by begin-edit and end-edit, automates never beyond 0..1), the knobs and
// boxes; and the core's limits on
// positions an editing control hands it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/graphics/IKnobMultiControl.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "tests/editor/menus/MenuFixture.h"

namespace
{
using editor_test::HostCall;
using editor_test::RecordedCalls;
using menu_test::MenuFixture;

std::vector<HostCall> Automates()
{
  std::vector<HostCall> out;
  for (const HostCall& c : RecordedCalls())
    if (c.opcode == audioMasterAutomate)
      out.push_back(c);
  return out;
}

TEST_F(MenuFixture, ChoosingAFactorySettingSetsItsFourParameters)
{
  const struct
  {
    int row;
    const char* name;
    double threshold, ratio, attack, release;  // what the parameters end at
    float positions[4];                        // what the host is told, Threshold to Release
    const char* texts[4];                      // the four boxes
  } cases[] = {
      {1,
       "Kick Drum",
       -12,
       5,
       45,
       250,
       {0.6667f, 0.4444f, 0.8980f, 0.8328f},
       {"-12.00 dB", "5.00 : 1", "45 ms", "250 ms"}},
      {6,
       "Piano",
       -12,
       4,
       50,
       120,
       {0.6667f, 0.3333f, 1.0f, 0.3980f},
       {"-12.00 dB", "4.00 : 1", "50 ms", "120 ms"}},
      {8,
       "Lead Vocals",
       -12,
       1.7,
       2,
       40,
       {0.6667f, 0.0778f, 0.0204f, 0.1304f},
       {"-12.00 dB", "1.70 : 1", "2 ms", "40 ms"}},
      {9,
       "Bkg. Vocals",
       -12,
       2.5,
       2,
       40,
       {0.6667f, 0.1667f, 0.0204f, 0.1304f},
       {"-12.00 dB", "2.50 : 1", "2 ms", "40 ms"}},
      {11,
       "Master Smooth",
       -6,
       2,
       50,
       250,
       {0.8333f, 0.1111f, 1.0f, 0.8328f},
       {"-6.00 dB", "2.00 : 1", "50 ms", "250 ms"}},
  };
  const ParamIndex four[] = {kThreshold, kRatio, kAttack, kRelease};
  HostSets(kGain, 0.75f);
  HostSets(kDryWet, 0.4f);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordedCalls().clear();
    Choose(PresetMenu(), c.row);
    EXPECT_EQ(PresetMenu().CurrentIndex(), c.row);
    EXPECT_EQ(PresetMenu().Item(c.row).name, c.name);

    // Each parameter's change is an edit of its own: the four begin, are set together, and
    // end.
    const std::vector<HostCall>& calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 12u);
    for (size_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(calls[i].opcode, audioMasterBeginEdit);
      EXPECT_EQ(calls[i].index, four[i]);
      EXPECT_EQ(calls[8 + i].opcode, audioMasterEndEdit);
      EXPECT_EQ(calls[8 + i].index, four[i]);
    }
    const std::vector<HostCall> automates = Automates();
    ASSERT_EQ(automates.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(automates[i].index, four[i]);
      EXPECT_NEAR(automates[i].value, c.positions[i], 1e-4);
      EXPECT_LE(automates[i].value, 1.0f);
    }
    EXPECT_DOUBLE_EQ(Param(kThreshold), c.threshold);
    EXPECT_DOUBLE_EQ(Param(kRatio), c.ratio);
    EXPECT_DOUBLE_EQ(Param(kAttack), c.attack);
    EXPECT_DOUBLE_EQ(Param(kRelease), c.release);
    // The links the views read hold the setting (limited to the ranges), whoever wrote them last.
    const double values[] = {c.threshold, c.ratio, c.attack, c.release};
    for (size_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(editor().ValueBox(four[i])->Text(), c.texts[i]);
      EXPECT_NEAR(editor().Knob(four[i])->Value(), c.positions[i], 1e-4);
      EXPECT_DOUBLE_EQ(editor().Link(four[i])->shownValue.Take(), values[i]);
    }
    // Gain and DryWet are no part of a factory setting.
    EXPECT_DOUBLE_EQ(Param(kGain), 12.0);
    EXPECT_NEAR(Param(kDryWet), 40.0, 1e-5);
    // The compressor follows; the Knee views show the new curve.
    EXPECT_DOUBLE_EQ(plug->Compressor().GetThreshold(), c.threshold);
    EXPECT_DOUBLE_EQ(editor().Knee(0)->Ratio(), c.ratio);
  }
}

// The host is told each factory setting's four changes once the instance lock is free again,
// so a host that answers an automate notification from another thread does not wait on it.
struct LockProbe
{
  static InstanceLock* mutex;
  static std::atomic<int> automates;
  static std::atomic<int> underLock;
};
InstanceLock* LockProbe::mutex = nullptr;
std::atomic<int> LockProbe::automates{0};
std::atomic<int> LockProbe::underLock{0};

intptr_t ProbingHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
  if (opcode == audioMasterAutomate && LockProbe::mutex)
  {
    ++LockProbe::automates;
    std::thread([] {
      if (LockProbe::mutex->try_lock())
        LockProbe::mutex->unlock();
      else
        ++LockProbe::underLock;
    }).join();
  }
  return 0;
}

TEST(FactorySetting, HostHearsOfItAfterTheLockIsReleased)
{
  Vorsint plug(&ProbingHost);
  LockProbe::mutex = &plug.Mutex();
  plug.Editor().PresetMenu()->ApplyPreset(1);
  LockProbe::mutex = nullptr;
  EXPECT_EQ(LockProbe::automates.load(), 4);
  EXPECT_EQ(LockProbe::underLock.load(), 0);
  EXPECT_DOUBLE_EQ(plug.GetParam(kAttack)->value, 45.0);
}

// The core limits every editor position to 0..1 before the parameter takes it and the host
// hears it; a NaN is no position and changes nothing.
TEST_F(MenuFixture, EditorPositionsAreLimitedToTheRange)
{
  const struct
  {
    ParamIndex index;
    double position;
    double value;
    float told;
  } cases[] = {
      {kAttack, 2.0204, 50.0, 1.0f},
      {kThreshold, -0.5, -36.0, 0.0f},
      {kRatio, 1.0, 10.0, 1.0f},
      {kRelease, 0.0, 1.0, 0.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.index);
    RecordedCalls().clear();
    plug->SetParameterFromGUI(c.index, c.position);
    EXPECT_DOUBLE_EQ(Param(c.index), c.value);
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].value, c.told);
  }

  RecordedCalls().clear();
  plug->SetParameterFromGUI(kGain, std::nan(""));
  EXPECT_DOUBLE_EQ(Param(kGain), 0.0);
  EXPECT_TRUE(RecordedCalls().empty());

  // Several at once: unknown indices and NaN positions are skipped, the rest limited.
  const int32_t indices[] = {kAttack, 99, kRatio, -1, kRelease};
  const double positions[] = {1.5, 0.5, std::nan(""), 0.5, -3.0};
  plug->SetParametersFromGUI(indices, positions, 5);
  ASSERT_EQ(RecordedCalls().size(), 2u);
  EXPECT_EQ(RecordedCalls()[0].index, kAttack);
  EXPECT_EQ(RecordedCalls()[0].value, 1.0f);
  EXPECT_EQ(RecordedCalls()[1].index, kRelease);
  EXPECT_EQ(RecordedCalls()[1].value, 0.0f);
  EXPECT_DOUBLE_EQ(Param(kRatio), 10.0);
  EXPECT_DOUBLE_EQ(Param(kRelease), 1.0);
  EXPECT_EQ(editor().ValueBox(kRelease)->Text(), "1 ms");
}

}  // namespace
