/*
 * Exercises the plug-in base through TestPlugin, which records what the base does: `reported`
 * holds the (index, normalised value) pairs sent to the host, `hooked` the indices passed to
 * ApplyParamChange, and `offered` the MIDI messages given to the host. The tests cover the state
 * of a new object, how host parameters differ from extra parameters, how names are cut, and editor
 * changes made under the instance lock. They also cover version packing and text, host identity,
 * API names, tempo, MIDI lists and the default queries that do nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/Trace.h"
#include "tests/support/TestPlugin.h"

namespace
{

TEST(PluginBase, NewObjectState)
{
  // From the checks below, the arguments are the channel layouts, 6 host parameters, 2 extra
  // parameters and 3 preset slots.
  TestPlugin plug("1-1 2-2", 6, 2, 3);
  EXPECT_EQ(plug.SampleRate(), 44100.0);
  EXPECT_EQ(plug.BlockSize(), 0);
  EXPECT_EQ(plug.HostKind(), -1);
  EXPECT_EQ(plug.HostId(), -1);
  EXPECT_EQ(plug.HostVersion(false), 0);
  EXPECT_EQ(plug.CurrentPreset(), 0);
  EXPECT_EQ(plug.TailSize(), 0);
  EXPECT_EQ(plug.GetGUI(), nullptr);
  EXPECT_EQ(plug.GetDrawingContext(), nullptr);
  EXPECT_EQ(plug.GetLatencyDelayLine(), nullptr);
  EXPECT_STREQ(plug.EffectName(), "Test");
  EXPECT_STREQ(plug.ProductName(), "Product");
  EXPECT_STREQ(plug.MakerName(), "Maker");
  EXPECT_EQ(plug.UniqueId(), 0x54737431);
  EXPECT_EQ(plug.MakerId(), 0x4D6B7231);

  // Out-of-range slot indices, here 3 and -1, give null instead of reading past the slots.
  ASSERT_EQ(plug.PresetSlotCount(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_FALSE(plug.GetPresetSlot(i)->initialised);
    EXPECT_STREQ(plug.GetPresetSlot(i)->name, "empty");
  }
  EXPECT_EQ(plug.GetPresetSlot(3), nullptr);
  EXPECT_EQ(plug.GetPresetSlot(-1), nullptr);

  // Extra parameters follow the host's in one index space, so indices 0 to 7 are valid and 8 is
  // null.
  EXPECT_EQ(plug.ParamCount(), 6);
  EXPECT_EQ(plug.ExtraParamCount(), 2);
  EXPECT_EQ(plug.TotalParamCount(), 8);
  EXPECT_NE(plug.GetParam(7), nullptr);
  EXPECT_EQ(plug.GetParam(8), nullptr);
  EXPECT_EQ(plug.GetParam(-1), nullptr);
}

TEST(PluginBase, HooksCoverExtrasButTheHostSeesOnlyItsParameters)
{
  TestPlugin plug("1-1", 6, 2);
  // The hook runs for all 8 parameters, extras included, in index order.
  plug.ApplyAllParamChanges();
  EXPECT_EQ(plug.hooked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  plug.GetParam(1)->DefineDouble("Threshold", -6, -36, 0, 0.1);
  // Only the 6 host parameters are reported, as normalised positions: -6 in -36..0 gives (-6 + 36)
  // / 36 = 30/36.
  plug.ReportAllParamsToHost();
  ASSERT_EQ(plug.reported.size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(plug.reported[static_cast<size_t>(i)].first, i);
  EXPECT_NEAR(plug.reported[1].second, 30.0 / 36.0, 1e-12);
}

TEST(PluginBase, LongNamesAreCutAndTerminated)
{
  const std::string longName(300, 'a');
  // The effect name keeps 127 characters plus the terminator; a null name gives an empty string.
  TestPlugin plug("1-1", 1, 0, 1, longName.c_str());
  EXPECT_EQ(std::string(plug.EffectName()), longName.substr(0, 127));

  TestPlugin unnamed("1-1", 1, 0, 1, nullptr);
  EXPECT_STREQ(unnamed.EffectName(), "");
}

TEST(PluginBase, ParameterFromEditorReportsThePositionTheControlGave)
{
  TestPlugin plug;
  plug.GetParam(3)->DefineInt("Attack", 2, 0, 10, "ms");

  // The hook runs with the instance lock held: another thread cannot take it then.
  bool lockedInHook = false;
  // The lock is recursive, so only a try_lock from another thread shows whether the hook runs
  // while the lock is held.
  struct Probe : TestPlugin
  {
    bool* locked = nullptr;
    void ApplyParamChange(int32_t index) override
    {
      TestPlugin::ApplyParamChange(index);
      std::thread([this] {
        const bool got = Mutex().try_lock();
        if (got)
          Mutex().unlock();
        *locked = !got;
      }).join();
    }
  } probe;
  probe.locked = &lockedInHook;
  probe.GetParam(3)->DefineInt("Attack", 2, 0, 10, "ms");

  for (TestPlugin* p : {&plug, static_cast<TestPlugin*>(&probe)})
  {
    // 0.55 of 0..10 is 5.5, which the int parameter rounds to 6. The host is still told 0.55, not
    // 0.6.
    p->SetParameterFromGUI(3, 0.55);
    EXPECT_EQ(p->GetParam(3)->value, 6.0);
    ASSERT_EQ(p->reported.size(), 1u);
    EXPECT_EQ(p->reported[0].first, 3);
    EXPECT_EQ(p->reported[0].second, 0.55);  // not 0.6, the rounded position
    EXPECT_EQ(p->hooked, (std::vector<int32_t>{3}));
  }
  EXPECT_TRUE(lockedInHook);

  // An out-of-range index is ignored: nothing new is reported.
  plug.SetParameterFromGUI(99, 0.5);  // no such parameter: nothing happens
  EXPECT_EQ(plug.reported.size(), 1u);
}

TEST(PluginBase, Versions)
{
  struct Case
  {
    int32_t packed;
    int32_t decimal;
    const char* text;
  };
  // Packed is major << 16 | minor << 8 | patch, and decimal is major * 10000 + minor * 100 +
  // patch. For example, 66051 = 65536 + 512 + 3 gives 1, 2, 3 and 10203. A major of 801 passes
  // through unchanged.
  const Case cases[] = {{65536, 10000, "v1.0.0"},
                        {66051, 10203, "v1.2.3"},
                        {0, 0, "v0.0.0"},
                        {(801 << 16) | (2 << 8) | 3, 8010203, "v801.2.3"}};
  for (const Case& c : cases)
  {
    TestPlugin plug("1-1", 1, 0, 1, "T", c.packed);
    EXPECT_EQ(plug.EffectVersion(false), c.packed);
    EXPECT_EQ(plug.EffectVersion(true), c.decimal);
    char text[kVersionTextSize];
    plug.EffectVersionText(text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }

  int32_t major = 0, minor = 0, patch = 0;
  // VersionParts returns the major number and writes minor and patch; null out pointers are
  // allowed.
  EXPECT_EQ(VersionParts(66051, &major, &minor, &patch), 1);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(patch, 3);
  EXPECT_EQ(VersionParts(66051, nullptr, nullptr, nullptr), 1);

  char small[4] = {'x', 'x', 'x', 'x'};
  // With a capacity of 3, only "v1" and its terminator are written; byte 3 stays 'x'.
  FormatVersionText(66051, small, 3);
  EXPECT_STREQ(small, "v1");
  EXPECT_EQ(small[3], 'x');
}

TEST(PluginBase, HostIdentity)
{
  TestPlugin plug;
  // A host name that is not recognised gives kind 0 and id 0. Its version (2 << 16) | (1 << 8)
  // reads as 20100, or "v2.1.0".
  plug.SetHost("No Such Host 3000", (2 << 16) | (1 << 8));
  EXPECT_EQ(plug.HostKind(), 0);
  EXPECT_EQ(plug.HostId(), 0);
  EXPECT_EQ(plug.HostVersion(true), 20100);
  EXPECT_EQ(plug.HostVersion(false), (2 << 16) | (1 << 8));
  char text[kVersionTextSize];
  plug.HostVersionText(text, sizeof text);
  EXPECT_STREQ(text, "v2.1.0");

  // A null host name also gives id 0.
  plug.SetHost(nullptr, 0);
  EXPECT_EQ(plug.HostId(), 0);
}

TEST(PluginBase, ApiNamesAndTempo)
{
  struct Api : TestPlugin
  {
    int32_t api = 0;
    int32_t PluginApi() override { return api; }
  } plug;
  // API kinds 0 to 5 have names; 6 and -1 give an empty string.
  const char* names[] = {"VST2", "VST3", "AU", "RTAS", "AAX", "Standalone", "", ""};
  const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, -1};
  for (int i = 0; i < 8; ++i)
  {
    plug.api = kinds[i];
    EXPECT_STREQ(plug.ApiName(), names[i]) << kinds[i];
  }
  EXPECT_STREQ(plug.ArchitectureName(), "x64");

  // SamplesPerBeat is sampleRate * 60 / tempo, so 48000 * 60 / 120 = 24000. A tempo of zero or
  // less gives 0.
  plug.StoreSampleRate(48000);
  plug.tempo = 120;
  EXPECT_EQ(plug.SamplesPerBeat(), 24000.0);
  plug.tempo = 0;
  EXPECT_EQ(plug.SamplesPerBeat(), 0.0);
  plug.tempo = -5;
  EXPECT_EQ(plug.SamplesPerBeat(), 0.0);
}

TEST(PluginBase, MidiListOffersEveryMessage)
{
  TestPlugin plug;
  MidiMessage messages[3];
  // With one message refused, the call returns false but all three messages are still offered.
  plug.refuse = {1};
  EXPECT_FALSE(plug.SendMidiListToHost(messages, 3));
  ASSERT_EQ(plug.offered.size(), 3u);
  EXPECT_EQ(plug.offered[2], &messages[2]);

  plug.offered.clear();
  // A zero count or a null list offers nothing and counts as success.
  EXPECT_TRUE(plug.SendMidiListToHost(messages, 0));
  EXPECT_TRUE(plug.SendMidiListToHost(nullptr, 5));
  EXPECT_TRUE(plug.offered.empty());

  // The default MIDI handler echoes the message to the host.
  plug.HandleMidiMessage(&messages[0]);
  EXPECT_EQ(plug.offered.size(), 1u);
}

TEST(PluginBase, QuietDefaults)
{
  TestPlugin plug;
  // The name buffer is emptied even though the call returns false.
  char name[8] = "abc";
  EXPECT_FALSE(plug.NameForMidiNote(60, name));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(plug.NameForMidiNote(60, nullptr));
  EXPECT_FALSE(plug.HostRendersOffline());
  EXPECT_FALSE(plug.SendSysExToHost(nullptr));
  EXPECT_FALSE(plug.SpareQueryB());
  // The default hooks and handlers do nothing visible. Passing null graphics leaves no GUI, and no
  // parameter hook runs.
  plug.ResetProcessing();
  plug.HandleActivation(true);
  plug.HandleEditorOpen();
  plug.HandleEditorClose();
  plug.ApplySavedGuiScale();
  plug.ConnectGraphics(nullptr);
  plug.RecreateDrawingSurface();
  EXPECT_EQ(plug.GetGUI(), nullptr);
  EXPECT_TRUE(plug.hooked.empty());
}

}  // namespace
