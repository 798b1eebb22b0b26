// The built Vorsint.so loaded the way a host loads it, through the VST 2 binary interface.
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plugin/ReferenceCompressor.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

// Every test loads the library afresh through the loader. A failed load ends the test and reports
// the loader's error text.
struct LoadedVorsint : ::testing::Test
{
  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(loader.Load(VORSINT_PLUGIN_PATH, &error)) << error;
  }
  PluginLoader loader;
};

// Reads the record's fields and texts through the dispatcher as a host would. Parameter names,
// labels and displays are read only after the loader's Open at 44100 Hz with blocks of 512.
TEST_F(LoadedVorsint, RecordAndParametersAsAHostSeesThem)
{
  AEffect* e = loader.Effect();
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 6);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->uniqueID, 0x56727374);  // 'Vrst'
  EXPECT_EQ(e->version, 10000);
  EXPECT_EQ(loader.DispatchText(effGetProgramName), "Empty");
  EXPECT_EQ(loader.DispatchText(effGetEffectName), "Vorsint");
  EXPECT_EQ(loader.DispatchText(effGetVendorString), "Quen Barrow");
  loader.Open(44100, 512);
  const char* names[] = {"Gain", "Threshold", "Ratio", "Attack", "Release", "DryWet"};
  const char* labels[] = {"dB", "dB", "ratio", "ms", "ms", "%"};
  const char* displays[] = {"0.00", "-6.0", "2.0", "2", "50", "100.00"};
  // Each value is (default − min) / (max − min). Gain is 0 in −24..24, giving 0.5. Threshold is −6
  // in −36..0, giving 30/36. Ratio is 2 in 1..10, giving 1/9. Attack is 2 in 1..50, giving 1/49.
  // Release is 50 in 1..300, giving 49/299. DryWet is 100 in 0..100, giving 1.
  const float normalised[] = {0.5f, 30.0f / 36.0f, 1.0f / 9.0f, 1.0f / 49.0f, 49.0f / 299.0f, 1.0f};
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(loader.ParamName(i), names[i]);
    EXPECT_EQ(loader.ParamLabel(i), labels[i]);
    EXPECT_EQ(loader.ParamDisplay(i), displays[i]);
    EXPECT_FLOAT_EQ(loader.GetParameter(i), normalised[i]);
  }
}

TEST_F(LoadedVorsint, LongSignalMatchesAPerSampleImplementation)
{
  loader.Open(48000, 2048);
  loader.Resume();
  struct Text
  {
    int32_t index;
    const char* value;
  };
  // Settings arrive as host texts, in an order unlike the index order. The reference below is
  // built in its own field order (gain, threshold, ratio, attack, release, dry/wet, rate), and
  // both must name the same values.
  for (Text t :
       {Text{1, "-28"}, Text{2, "5"}, Text{3, "4"}, Text{4, "120"}, Text{0, "7.5"}, Text{5, "85"}})
    loader.Dispatch(effString2Parameter, t.index, 0, const_cast<char*>(t.value));

  std::vector<double> inL, inR;
  MakeProgramme(20 * 48000, inL, inR, 21);
  const size_t total = inL.size();
  std::vector<double> outL(total), outR(total);
  AEffect* e = loader.Effect();
  // Block sizes cycle through this list: the announced 2048, one frame, an odd 2047, and others.
  // One cycle is 5459 frames, so the 960000 frames end part-way through a cycle.
  const int32_t pattern[] = {2048, 1, 300, 2047, 64, 999};
  size_t pos = 0;
  for (size_t k = 0; pos < total; ++k)
  {
    // The last block is cut to what remains, so no call runs past the end of the signal.
    const int32_t n = static_cast<int32_t>(std::min<size_t>(pattern[k % 6], total - pos));
    double* ins[2] = {&inL[pos], &inR[pos]};
    double* outs[2] = {&outL[pos], &outR[pos]};
    e->processDoubleReplacing(e, ins, outs, n);
    pos += n;
  }

  ReferenceCompressor ref{7.5, -28, 5, 4, 120, 85, 48000};
  std::vector<double> refL(total), refR(total);
  ref.Process(inL.data(), inR.data(), refL.data(), refR.data(), static_cast<int32_t>(total));
  double worst = 0.0;
  for (size_t i = 0; i < total; ++i)
    worst = std::max({worst, std::fabs(outL[i] - refL[i]), std::fabs(outR[i] - refR[i])});
  // The tolerance is absolute, 1e-9, over twenty seconds of 48 kHz audio.
  EXPECT_LT(worst, 1e-9);

  // All the product ever says to its host: automation, MIDI out, the product string and
  // version, and the edit brackets. Nothing on the audio path (no MIDI or time requests).
  const std::set<int32_t> allowed = {audioMasterAutomate,         audioMasterProcessEvents,
                                     audioMasterGetProductString, audioMasterGetVendorVersion,
                                     audioMasterBeginEdit,        audioMasterEndEdit};
  // These are the host callbacks recorded since the load, including those made while opening.
  const std::vector<VstHost::Call> calls = loader.Host().Calls();
  std::map<int32_t, int> made;
  for (const VstHost::Call& call : calls)
  {
    // Any opcode outside the allowed set fails the test and names the opcode.
    EXPECT_EQ(allowed.count(call.opcode), 1u) << "host opcode " << call.opcode;
    ++made[call.opcode];
  }
  // The host was identified once, at the open.
  EXPECT_EQ(made[audioMasterGetProductString], 1);
  EXPECT_EQ(made[audioMasterGetVendorVersion], 1);
}

TEST(PluginLibrary, ExportsOnlyTheEntries)
{
  // nm prints one line per defined dynamic symbol, as address, type and name.
  const std::string command = std::string("nm -D --defined-only ") + VORSINT_PLUGIN_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe))
  {
    char address[64], type[8], name[900];
    // The widths keep each field inside its buffer. Lines without three fields are skipped.
    if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3)
      symbols.insert(name);
  }
  // A nonzero status means nm failed, so an empty symbol set is not taken as a pass.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(symbols, (std::set<std::string>{"VSTPluginMain", "main"}));
}

TEST(PluginLibrary, MainIsTheSameEntryAsVSTPluginMain)
{
  // RTLD_NOW resolves every undefined symbol at load time, so a missing dependency fails here and
  // not in a later call.
  void* library = dlopen(VORSINT_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Entry = AEffect* (*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(dlsym(library, "main"));
  ASSERT_NE(entry, nullptr);
  AEffect* effect = entry(nullptr);  // a host without a callback is answered too
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->numParams, 6);
  // The instance is closed before dlclose, while its code is still mapped.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  dlclose(library);
}

}  // namespace
