// The dispatcher and parameter callbacks as a host drives them, including the ways a host can
// get them wrong.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/vst/LoadedPluginFixture.h"
#include "tools/plughost/VstEventList.h"

namespace
{
class DispatchTest : public LoadedPlugin
{
protected:
  void SetUp() override
  {
    LoadedPlugin::SetUp();
    plugin.Open(44100.0, 512);
  }

  intptr_t StringToParam(int32_t index, std::string text)
  {
    return plugin.Dispatch(effString2Parameter, index, 0, &text[0]);
  }

  std::vector<uint8_t> Chunk(int32_t index)
  {
    void* data = nullptr;
    intptr_t size = plugin.Dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data)
      return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
};

TEST_F(DispatchTest, BadIndicesAndNullPointersAnswerZeroAndWriteNothing)
{
  // Parameter texts for indices outside [0, 5) leave the host's buffer alone.
  for (int32_t opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName})
    for (int32_t index : {-1, 5, 1000, INT32_MIN})
    {
      char buffer[64];
      std::memset(buffer, 'Q', sizeof(buffer));
      EXPECT_EQ(plugin.Dispatch(opcode, index, 0, buffer), 0);
      EXPECT_EQ(buffer[0], 'Q') << opcode << " " << index;
    }

  // Null where a buffer or record is expected.
  for (int32_t opcode :
       {effGetProgramName, effEditGetRect, effGetChunk, effSetChunk, effProcessEvents,
        effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties, effGetEffectName,
        effGetVendorString, effGetProductString, effCanDo, effGetMidiKeyName, effGetParamLabel,
        effGetParamDisplay, effGetParamName, effSetProgramName})
    EXPECT_EQ(plugin.Dispatch(opcode, 0, 0, nullptr), 0) << opcode;

  // Opcodes past the last one handled, below zero, and the idle ones.
  for (int32_t opcode : {int32_t(70), int32_t(71), int32_t(79), int32_t(200), int32_t(-1),
                         INT32_MIN, int32_t(effEditIdle), int32_t(effIdle), int32_t(effGetVu)})
    EXPECT_EQ(plugin.Dispatch(opcode, 0, 0, nullptr), 0) << opcode;

  // getParameter and setParameter outside the range.
  EXPECT_EQ(plugin.GetParameter(-1), 0.0f);
  EXPECT_EQ(plugin.GetParameter(5), 0.0f);
  plugin.SetParameter(5, 0.25f);
  plugin.SetParameter(-1, 0.25f);
  EXPECT_EQ(plugin.ParamDisplay(0), "0.00");
}

TEST_F(DispatchTest, RecordWithoutObjectAnswersNothing)
{
  AEffect copy = *effect;
  copy.object = nullptr;
  char buffer[64] = "untouched";
  EXPECT_EQ(copy.dispatcher(&copy, effGetEffectName, 0, 0, buffer, 0.0f), 0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(copy.dispatcher(&copy, effClose, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(copy.getParameter(&copy, 0), 0.0f);
  copy.setParameter(&copy, 0, 1.0f);
  float in[4] = {1, 1, 1, 1}, out[4] = {};
  float* ins[2] = {in, in};
  float* outs[2] = {out, out};
  copy.processReplacing(&copy, ins, outs, 4);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(effect->dispatcher(nullptr, effOpen, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(plugin.ParamDisplay(0), "0.00");
}

TEST_F(DispatchTest, HostParameterValuesAreClampedToTheUnitRange)
{
  struct Row
  {
    float normalised;
    const char* gain;
  };
  const Row rows[] = {
      {0.25f, "-12.00"}, {1.0f, "24.00"}, {1.5f, "24.00"}, {-0.5f, "-24.00"}, {0.5f, "0.00"}};
  for (const Row& row : rows)
  {
    plugin.SetParameter(0, row.normalised);
    EXPECT_EQ(plugin.ParamDisplay(0), row.gain) << row.normalised;
  }
  // A NaN from the host changes nothing.
  plugin.SetParameter(0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(plugin.ParamDisplay(0), "0.00");
  // Integer parameters round to their step.
  plugin.SetParameter(4, 0.55f);
  EXPECT_EQ(plugin.ParamDisplay(4), "6");
}

TEST_F(DispatchTest, StringToParameter)
{
  struct Row
  {
    int32_t index;
    const char* text;
    intptr_t answer;
    const char* display;
  };
  const Row rows[] = {
      {1, "-20", 1, "-20.0"}, {1, "-20.25dB", 1, "-20.2"},  // leading number, range clamp does not
                                                            // round
      {1, "12.5", 1, "0.0"},                                // above the range: the maximum
      {4, "12.5", 1, "10"},
      // No finite leading number: the host is told nothing was set, and nothing is.
      {4, "abc", 0, "10"},    {4, "", 0, "10"},             {4, " -", 0, "10"},
      {0, "-inf", 0, "0.00"}, {0, "inf", 0, "0.00"},        {0, "nan", 0, "0.00"},
      {0, "1e400", 0, "0.00"},                              // beyond a double: infinite
      {0, "1e308", 1, "24.00"}, {0, "-1e300", 1, "-24.00"},  {0, " +3x", 1, "3.00"},
      {2, "Clip", 1, "Clip"},
      {2, "clip", 0, "Clip"},  // display texts match exactly
      {2, "Soft", 1, "Soft"}, {3, "off", 1, "off"},        {3, "maybe", 0, "off"},
      {5, "1", 0, nullptr},   {-1, "1", 0, nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.index) + " " + row.text);
    EXPECT_EQ(StringToParam(row.index, row.text), row.answer);
    if (row.display)
    {
      EXPECT_EQ(plugin.ParamDisplay(row.index), row.display);
    }
  }
  // A null text answers 1 and changes nothing.
  EXPECT_EQ(plugin.Dispatch(effString2Parameter, 1, 0, nullptr), 1);
  EXPECT_EQ(plugin.ParamDisplay(1), "0.0");
  // A text with no terminator within any sane length is read only so far.
  std::string huge(100000, '1');
  EXPECT_EQ(StringToParam(4, huge), 1);
  EXPECT_EQ(plugin.ParamDisplay(4), "10");
  // The host is not told about a value it set itself.
  EXPECT_TRUE(plugin.Host().CallsOf(audioMasterAutomate).empty());
}

TEST_F(DispatchTest, StringToParameterIgnoresTheProcessLocale)
{
  // Hosts may switch to a decimal-comma locale; the displays still say "-6.5", so that is
  // what comes back.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const intptr_t answer = StringToParam(1, "-6.5");
  const std::string display = plugin.ParamDisplay(1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(display, "-6.5");
}

TEST_F(DispatchTest, VendorSpecificDisplayAndStepQueries)
{
  char text[64] = "untouched";
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 7, 1, text, 0.5f), 0xBEEF);
  EXPECT_STREQ(text, "-18.0");
  EXPECT_EQ(plugin.ParamDisplay(1), "-6.0");  // the parameter itself did not move
  std::strcpy(text, "untouched");
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 7, 9, text, 0.5f), 0xBEEF);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 7, 1, nullptr, 0.5f), 0);
  // Positions outside [0, 1] from the host are taken at the nearest end.
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 7, 4, text, 1e30f), 0xBEEF);
  EXPECT_STREQ(text, "10");
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 7, 4, text, std::numeric_limits<float>::quiet_NaN()),
            0xBEEF);
  EXPECT_STREQ(text, "0");

  struct Row
  {
    intptr_t param;
    intptr_t answer;
  };
  const Row steps[] = {{0, 0}, {1, 0}, {2, 0xBEEF}, {3, 0xBEEF}, {4, 0xBEEF}, {5, 0}, {-1, 0}};
  for (const Row& row : steps)
    EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 8, row.param), row.answer) << row.param;
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, 9, 0, text), 0);
}

TEST_F(DispatchTest, ProgramChunkRoundTrip)
{
  plugin.SetParameter(0, 0.75f);
  StringToParam(2, "Soft");
  std::vector<uint8_t> saved = Chunk(1);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(Chunk(1), saved);  // a second request rebuilds the same chunk

  plugin.SetParameter(0, 0.25f);
  StringToParam(2, "Clip");
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, static_cast<intptr_t>(saved.size()), saved.data()), 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "12.00");
  EXPECT_EQ(plugin.ParamDisplay(2), "Soft");

  // A "bank" without the version header is read as a program state.
  plugin.SetParameter(0, 0.25f);
  std::vector<uint8_t> bare(saved.begin() + 8, saved.end());
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 0, static_cast<intptr_t>(bare.size()), bare.data()), 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "12.00");
}

TEST_F(DispatchTest, BankChunkRoundTrip)
{
  std::string name = "Mine";
  plugin.Dispatch(effSetProgram, 0, 1);
  plugin.SetParameter(0, 1.0f);
  plugin.Dispatch(effSetProgramName, 0, 0, &name[0]);
  std::vector<uint8_t> bank = Chunk(0);
  ASSERT_FALSE(bank.empty());

  // Load the bank into a second instance, as a host restoring a project does.
  PluginLoader other;
  std::string error;
  ASSERT_TRUE(other.Load(VST_TEST_PLUGIN, &error)) << error;
  other.Open(44100.0, 512);
  EXPECT_EQ(other.DispatchText(effGetProgramNameIndexed, 1), "Loud");
  other.SetParameter(0, 0.0f);
  ASSERT_EQ(other.Dispatch(effSetChunk, 0, static_cast<intptr_t>(bank.size()), bank.data()), 1);
  EXPECT_EQ(other.DispatchText(effGetProgramNameIndexed, 0), "Default");
  EXPECT_EQ(other.DispatchText(effGetProgramNameIndexed, 1), "Mine");
  // The bank carries no current program: the reader's current one (0) is loaded.
  EXPECT_EQ(other.Dispatch(effGetProgram), 0);
  EXPECT_EQ(other.ParamDisplay(0), "0.00");
  other.Dispatch(effSetProgram, 0, 1);
  EXPECT_EQ(other.ParamDisplay(0), "24.00");
}

TEST_F(DispatchTest, CorruptChunksAreRefused)
{
  std::vector<uint8_t> saved = Chunk(1);
  ASSERT_GE(saved.size(), 8u);
  plugin.SetParameter(0, 0.75f);

  // Sizes a host cannot mean.
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, -1, saved.data()), 0);
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, INTPTR_MIN, saved.data()), 0);
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, intptr_t(1) << 40, saved.data()), 0);
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 0, intptr_t(1) << 40, saved.data()), 0);
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, 16, nullptr), 0);
  EXPECT_EQ(plugin.ParamDisplay(0), "12.00");

  // Every truncation of a real chunk and garbage of several lengths: refused or read,
  // never read past (AddressSanitizer watches the exact-size copies).
  for (size_t n = 0; n < saved.size(); ++n)
  {
    std::vector<uint8_t> cut(saved.begin(), saved.begin() + static_cast<long>(n));
    plugin.Dispatch(effSetChunk, 1, static_cast<intptr_t>(n), cut.data());
    plugin.Dispatch(effSetChunk, 0, static_cast<intptr_t>(n), cut.data());
  }
  for (size_t n : {1u, 7u, 64u, 1000u})
  {
    std::vector<uint8_t> junk(n, 0xff);
    EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, static_cast<intptr_t>(n), junk.data()), 0) << n;
  }
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, 0, saved.data()), 0);
  // The plug-in still works afterwards.
  EXPECT_EQ(plugin.Dispatch(effSetChunk, 1, static_cast<intptr_t>(saved.size()), saved.data()), 1);
  EXPECT_EQ(plugin.ParamDisplay(0), "0.00");
}

TEST_F(DispatchTest, MidiEventsAreEchoedAndCanActLikeEditorEdits)
{
  static const uint8_t sysex[] = {0xF0, 0x7E, 0x01, 0xF7};
  VstEventList list;
  list.AddMidi(3, 0x90, 60, 100);
  list.AddNull();
  list.AddSysEx(5, sysex, sizeof(sysex));
  list.AddMidi(9, 0xB0, 7, 127);  // controller 7 sets Gain as an editor control would
  list.AddSysEx(6, nullptr, -4);  // a broken dump is passed on empty
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, list.Events()), 1);

  // Short MIDI events come straight back with their offsets; system-exclusive ones do not.
  auto echoed = plugin.Host().MidiReceived();
  ASSERT_EQ(echoed.size(), 2u);
  EXPECT_EQ(echoed[0].deltaFrames, 3);
  EXPECT_EQ(echoed[0].bytes[0], 0x90);
  EXPECT_EQ(echoed[0].bytes[1], 60);
  EXPECT_EQ(echoed[0].bytes[2], 100);
  EXPECT_EQ(echoed[1].deltaFrames, 9);
  EXPECT_EQ(echoed[1].bytes[0], 0xB0);
  EXPECT_EQ(plugin.Host().SysExReceived(), 0);

  // The edit reached the host as automation with the control's own position.
  auto automate = plugin.Host().CallsOf(audioMasterAutomate);
  ASSERT_EQ(automate.size(), 1u);
  EXPECT_EQ(automate[0].index, 0);
  EXPECT_FLOAT_EQ(automate[0].opt, 1.0f);
  EXPECT_EQ(plugin.ParamDisplay(0), "24.00");

  VstEventList empty;
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, empty.Events()), 1);
}

TEST_F(DispatchTest, EditorOpcodesWithoutAnEditor)
{
  ERect* rect = reinterpret_cast<ERect*>(0x1);
  EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), 0);
  EXPECT_EQ(rect, reinterpret_cast<ERect*>(0x1));
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 0);
  EXPECT_EQ(plugin.Dispatch(effEditIdle), 0);
}

TEST_F(DispatchTest, MidiKeyNames)
{
  MidiKeyName key;
  std::memset(&key, 0, sizeof(key));
  key.thisKeyNumber = 60;
  std::strcpy(key.keyName, "stale");
  EXPECT_EQ(plugin.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_STREQ(key.keyName, "");
}
}  // namespace
