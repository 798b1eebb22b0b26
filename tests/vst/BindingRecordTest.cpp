// What a host sees when it scans the plug-in: the record, names, texts, programs, exports.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/vst/LoadedPluginFixture.h"

namespace
{
using RecordTest = LoadedPlugin;

// Codes pack first character highest; bytes above 0x7F must neither sign-extend into the
// other characters nor come back changed.
TEST(FourCC, PacksBigEndianAndUnpacksEveryByte)
{
  // Each row gives four characters and the 32-bit code they pack into, first character in the top
  // byte: 'V', 's', 't', 'P' are 0x56, 0x73, 0x74, 0x50.
  struct Row
  {
    char a, b, c, d;
    int32_t packed;
  } rows[] = {
      {'V', 's', 't', 'P', 0x56737450},
      {'\0', '\0', 'Q', 'b', 0x00005162},
      {'\xFF', 'a', '\x80', 'z', static_cast<int32_t>(0xFF61807Au)},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(VstFourCC(r.a, r.b, r.c, r.d), r.packed);
    // Comparing whole arrays also checks the two leading null characters of the second row.
    const std::array<char, 4> chars = VstFourCCChars(r.packed);
    EXPECT_EQ(chars, (std::array<char, 4>{r.a, r.b, r.c, r.d})) << std::hex << r.packed;
  }
}

TEST_F(RecordTest, EffectRecordCarriesTheDeclaredShape)
{
  // The magic is the first row's packing of 'V', 's', 't', 'P'.
  EXPECT_EQ(effect->magic, 0x56737450);
  EXPECT_EQ(effect->numParams, 5);
  EXPECT_EQ(effect->numPrograms, 2);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  // "1-1 2-2": one configuration has a single input, so mono is offered; no editor, no chunks.
  EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsCanDoubleReplacing | effFlagsCanMono);
  EXPECT_EQ(effect->initialDelay, 0);
  EXPECT_EQ(effect->ioRatio, 1.0f);
  // The unique ID is compared with the packing helper tested above, not with a literal.
  EXPECT_EQ(effect->uniqueID, VstFourCC('V', 't', 's', 't'));
  EXPECT_EQ(effect->version, 10203);  // packed 1.2.3 in the decimal form hosts show
  // The object pointer must be set; the dispatch tests copy the record and clear it to reach the
  // no-object path.
  EXPECT_NE(effect->object, nullptr);
  EXPECT_EQ(effect->user, nullptr);
  EXPECT_EQ(effect->resvd1, 0);
  EXPECT_EQ(effect->realQualities, 0);
  EXPECT_NE(effect->process, nullptr);
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_NE(effect->processDoubleReplacing, nullptr);
  // Every byte of the reserved tail must be zero.
  for (char c : effect->future)
    ASSERT_EQ(c, 0);
}

TEST_F(RecordTest, NamesVersionsAndCategory)
{
  EXPECT_EQ(plugin.DispatchText(effGetEffectName), "VstTest");
  EXPECT_EQ(plugin.DispatchText(effGetVendorString), "Vorsint Tests");
  EXPECT_EQ(plugin.DispatchText(effGetProductString), "VstTest Product");
  EXPECT_EQ(plugin.Dispatch(effGetVendorVersion), 10203);
  EXPECT_EQ(plugin.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(plugin.Dispatch(effGetPlugCategory), kPlugCategEffect);
  EXPECT_EQ(plugin.Dispatch(effIdentify), 0x4E764566);
  EXPECT_EQ(plugin.Dispatch(effGetTailSize), 0);
  // Index 99 lies past the five parameters and still answers 1.
  EXPECT_EQ(plugin.Dispatch(effCanBeAutomated, 99), 1);
  EXPECT_EQ(plugin.Dispatch(effProcessVarIo), 0);
}

TEST_F(RecordTest, ParameterNamesLabelsAndDisplays)
{
  struct Row
  {
    const char* name;
    const char* label;
    const char* display;
    float normalised;
  };
  // Gain 0 of [-24, 24]; Threshold -6 of [-36, 0]; Mode 1 of 3; Active on; Steps 2 of [0, 10].
  const Row rows[] = {{"Gain", "dB", "0.00", 0.5f},
                      {"Threshold", "dB", "-6.0", 30.0f / 36.0f},
                      {"Mode", "", "Hard", 0.5f},
                      {"Active", "", "on", 1.0f},
                      {"Steps", "st", "2", 0.2f}};
  // The plug-in is opened before its texts and values are read.
  plugin.Dispatch(effOpen);
  for (int i = 0; i < 5; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(plugin.ParamName(i), rows[i].name);
    EXPECT_EQ(plugin.ParamLabel(i), rows[i].label);
    EXPECT_EQ(plugin.ParamDisplay(i), rows[i].display);
    // A float comparison within a few units in the last place, since 30/36 has no exact float
    // form.
    EXPECT_FLOAT_EQ(plugin.GetParameter(i), rows[i].normalised);
  }
}

TEST_F(RecordTest, CanDoAnswers)
{
  struct Row
  {
    const char* query;
    intptr_t answer;
  };
  // Matching is exact: "receiveVstTimeInfoX" and "receiveVstTime" answer 0 although they share a
  // prefix with a supported query.
  const Row rows[] = {{"receiveVstTimeInfo", 1},
                      {"sendVstEvents", 1},  // the test plug-in uses MIDI
                      {"sendVstMidiEvent", 1},
                      {"receiveVstEvents", 1},
                      {"receiveVstMidiEvent", 1},
                      {"hasCockosExtensions", 0xBEEF0000},
                      {"hasCockosViewAsConfig", 0xBEEF0000},
                      {"receiveVstTimeInfoX", 0},
                      {"receiveVstTime", 0},
                      {"bypass", 0},
                      {"", 0}};
  for (const Row& row : rows)
  {
    std::string query = row.query;
    // The opcode takes a non-const char pointer, so each query is copied into a string first.
    EXPECT_EQ(plugin.Dispatch(effCanDo, 0, 0, &query[0]), row.answer) << row.query;
  }
  EXPECT_EQ(plugin.Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(RecordTest, PinsAndSpeakerArrangements)
{
  struct Row
  {
    int32_t opcode;
    int32_t index;
    intptr_t answer;
    int32_t flags;
    const char* label;
  };
  // Indices 0 and 1 answer 1 and write flags 3 or 1 with a numbered label; indices outside [0, 2)
  // answer 0 and leave the -7 flags and the label as set.
  const Row rows[] = {{effGetInputProperties, 0, 1, 3, "Input 1"},
                      {effGetInputProperties, 1, 1, 1, "Input 2"},
                      {effGetInputProperties, 2, 0, -7, "untouched"},
                      {effGetInputProperties, -1, 0, -7, "untouched"},
                      {effGetOutputProperties, 0, 1, 3, "Output 1"},
                      {effGetOutputProperties, 1, 1, 1, "Output 2"},
                      {effGetOutputProperties, 2, 0, -7, "untouched"}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.opcode) + ":" + std::to_string(row.index));
    VstPinProperties pin;
    // The 0x5a fill shows any byte the plug-in writes beyond flags and label, checked through
    // shortLabel below.
    std::memset(&pin, 0x5a, sizeof(pin));
    pin.flags = -7;
    std::snprintf(pin.label, sizeof(pin.label), "untouched");
    EXPECT_EQ(plugin.Dispatch(row.opcode, row.index, 0, &pin), row.answer);
    EXPECT_EQ(pin.flags, row.flags);
    EXPECT_STREQ(pin.label, row.label);
    EXPECT_EQ(pin.shortLabel[0], 0x5a);  // nothing but flags and label is written
  }
  EXPECT_EQ(plugin.Dispatch(effGetInputProperties, 0, 0, nullptr), 0);

  VstSpeakerArrangement* in = nullptr;
  VstSpeakerArrangement* out = nullptr;
  // The input arrangement comes back through a pointer passed in the value argument, the output
  // one through ptr.
  EXPECT_EQ(plugin.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), 1);
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->type, kSpeakerArrStereo);
  EXPECT_EQ(in->numChannels, 2);
  EXPECT_EQ(out->type, kSpeakerArrStereo);
  EXPECT_EQ(out->numChannels, 2);
  // Either side may be missing.
  EXPECT_EQ(plugin.Dispatch(effGetSpeakerArrangement, 0, 0, nullptr), 1);
}

TEST_F(RecordTest, ProgramsAreNamedAndSelectable)
{
  plugin.Dispatch(effOpen);
  EXPECT_EQ(plugin.DispatchText(effGetProgramNameIndexed, 0), "Default");
  EXPECT_EQ(plugin.DispatchText(effGetProgramNameIndexed, 1), "Loud");
  char name[256];
  EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, 1, 0, name), 1);
  // Index 2 is one past the two programs, and -1 lies below them.
  EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, 2, 0, name), 0);
  EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, -1, 0, name), 0);
  EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 0);

  EXPECT_EQ(plugin.Dispatch(effGetProgram), 0);
  plugin.Dispatch(effSetProgram, 0, 1);  // "Loud": Gain 6 dB, Mode Clip
  EXPECT_EQ(plugin.Dispatch(effGetProgram), 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "6.00");
  EXPECT_EQ(plugin.ParamDisplay(2), "Clip");

  // Without state chunks the current program is the live state: leaving it keeps the edits.
  plugin.SetParameter(0, 0.75f);  // 12 dB
  // Going to program 0 and back to 1 shows that the 12 dB edit stayed with program 1.
  plugin.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(plugin.ParamDisplay(0), "0.00");
  plugin.Dispatch(effSetProgram, 0, 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "12.00");

  // Absurd program numbers change nothing.
  plugin.Dispatch(effSetProgram, 0, intptr_t(1) << 40);
  // -3 lies below the two programs and 2 is one past the last, so the current program stays 1.
  plugin.Dispatch(effSetProgram, 0, -3);
  plugin.Dispatch(effSetProgram, 0, 2);
  EXPECT_EQ(plugin.Dispatch(effGetProgram), 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "12.00");
}

TEST_F(RecordTest, ProgramNameFromTheHostIsBounded)
{
  plugin.Dispatch(effOpen);
  std::string name = "Vocal bus";
  // The name goes to the current program, 0, so both getters read it back.
  plugin.Dispatch(effSetProgramName, 0, 0, &name[0]);
  EXPECT_EQ(plugin.DispatchText(effGetProgramName), "Vocal bus");
  EXPECT_EQ(plugin.DispatchText(effGetProgramNameIndexed, 0), "Vocal bus");

  // A text longer than a program name can hold is cut, not copied past the name.
  std::string huge(5000, 'x');
  // The name is cut to 255 characters plus the terminator at buffer[255], and buffer[256] keeping
  // 'Q' shows nothing was written beyond that.
  plugin.Dispatch(effSetProgramName, 0, 0, &huge[0]);
  std::vector<char> buffer(1024, 'Q');
  plugin.Dispatch(effGetProgramName, 0, 0, buffer.data());
  EXPECT_EQ(std::string(buffer.data()), std::string(255, 'x'));
  EXPECT_EQ(buffer[256], 'Q');

  plugin.Dispatch(effSetProgramName, 0, 0, nullptr);  // nothing happens
  plugin.Dispatch(effGetProgramName, 0, 0, nullptr);
}

// The loaded module asks a host that calls itself REAPER, version 6.1.2.3, for its name and
// version once, at the first open, and only then: not while it is scanned, not at later opens.
class ReaperHostTest : public LoadedPlugin
{
protected:
  // These are the answers the fake host gives to the product string and vendor version queries.
  void ConfigureHost(VstHost& host) override
  {
    host.productString = "REAPER";
    host.vendorVersion = 6010203;
  }
};

TEST_F(ReaperHostTest, HostIsIdentifiedOnceAtTheFirstOpen)
{
  VstHost& host = plugin.Host();
  // Loading and scanning alone must not have asked either question.
  EXPECT_TRUE(host.CallsOf(audioMasterGetProductString).empty());
  EXPECT_TRUE(host.CallsOf(audioMasterGetVendorVersion).empty());
  plugin.Dispatch(effOpen);
  const std::vector<VstHost::Call> calls = host.Calls();
  // Exactly two calls at the first open: product string first, then vendor version.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].opcode, audioMasterGetProductString);
  EXPECT_EQ(calls[1].opcode, audioMasterGetVendorVersion);
  // After clearing, a second open must make no host call at all.
  host.ClearRecord();
  plugin.Dispatch(effOpen);
  EXPECT_TRUE(host.Calls().empty());
  // Identification changes nothing a host sees of the plug-in.
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(plugin.DispatchText(effGetEffectName), "VstTest");
}

TEST(PluginModule, ExportsOnlyTheTwoEntries)
{
  // nm lists the dynamic symbols the module defines, one per line, with the name after the last
  // space.
  std::string command = std::string("nm -D --defined-only '") + VST_TEST_PLUGIN + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe))
  {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    // A line with no space is taken whole as a name.
    size_t blank = text.rfind(' ');
    symbols.insert(blank == std::string::npos ? text : text.substr(blank + 1));
  }
  // pclose returns 0 only when nm exited with status 0.
  ASSERT_EQ(pclose(pipe), 0);
  // Set equality: exactly these two names, no others.
  EXPECT_EQ(symbols, (std::set<std::string>{"VSTPluginMain", "main"}));
}

TEST(PluginModule, OlderHostsFindTheMainEntry)
{
  // RTLD_LOCAL keeps the module's symbols out of the global namespace for later loads.
  void* library = dlopen(VST_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* symbol = dlsym(library, "main");
  ASSERT_NE(symbol, nullptr);
  AEffect* (*entry)(audioMasterCallback) = nullptr;
  // C++ only conditionally supports casting an object pointer to a function pointer, so the bits
  // are copied instead.
  std::memcpy(&entry, &symbol, sizeof(entry));
  VstHost host;
  // The host is registered only for the duration of the entry call and cleared right after it.
  VstHost::SetLoadingHost(&host);
  AEffect* effect = entry(&VstHost::Callback);
  VstHost::SetLoadingHost(nullptr);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->numParams, 5);
  // The effect is closed while the library is still mapped; after dlclose its dispatcher code
  // would be gone.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  dlclose(library);
}

TEST(PluginModule, LoaderRefusesWhatIsNotAPlugin)
{
  struct Row
  {
    std::string path;
    const char* message;
  };
  // Each row pairs a path the loader must refuse with a fragment of its error message: a missing
  // file, a directory, a regular file that is not a shared object, a system library, and three
  // test modules.
  const Row rows[] = {{"/nonexistent/plugin.so", "cannot open plug-in"},
                      {"/", "not a regular file"},
                      {"/proc/self/status", "cannot load plug-in"},
                      {"libm.so.6", "cannot open plug-in"},
                      {NOT_A_PLUGIN_NO_ENTRY, "no VSTPluginMain or main entry"},
                      {NOT_A_PLUGIN_NULL_RECORD, "returned no effect record"},
                      {NOT_A_PLUGIN_WRONG_MAGIC, "wrong magic"}};
  for (const Row& row : rows)
  {
    PluginLoader loader;
    std::string error;
    EXPECT_FALSE(loader.Load(row.path, &error)) << row.path;
    // Only a fragment is required, so the message may carry more detail such as the path or the
    // loader's reason.
    EXPECT_NE(error.find(row.message), std::string::npos) << row.path << ": " << error;
    // A failed load must leave no effect record behind.
    EXPECT_EQ(loader.Effect(), nullptr);
  }
}
}  // namespace
