// plughost run as a program against the test plug-in, the way scripts and people use it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/RunCommand.h"
#include "tools/plughost/AudioFile.h"

namespace
{
// Exit status and combined output of one plughost run.
struct Result
{
  int status;
  std::string output;  // stdout and stderr together
};

Result RunPlughost(const std::string& arguments)
{
  // The program path is single-quoted for the shell; the arguments are passed as written and quote
  // their own paths.
  const CommandResult run = RunCommand(std::string("'") + PLUGHOST_PATH + "' " + arguments);
  return Result{run.status, run.output};
}

class PlughostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp replaces the XXXXXX in place, so dir names a fresh directory for each test.
    char pattern[] = "/tmp/plughost-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    plugin = std::string("'") + VST_TEST_PLUGIN + "'";
    // A stereo sine and a slower ramp, 48 kHz, 0.25 s.
    AudioData in;
    in.sampleRate = 48000;
    in.channels.assign(2, std::vector<float>(12000));
    for (size_t i = 0; i < 12000; ++i)
    {
      // The left channel is a 0.4-amplitude sine; the right rises from -0.5 to just under 0.5 over
      // the 12000 frames.
      in.channels[0][i] = 0.4f * static_cast<float>(std::sin(i * 0.05));
      in.channels[1][i] = -0.5f + static_cast<float>(i) / 12000.0f;
    }
    std::string error;
    ASSERT_TRUE(WriteAudioFile(Path("in.wav"), in, &error)) << error;
    // Kept for comparing the rendered output sample by sample.
    input = in;
  }

  // Removes the whole per-test directory with everything the runs wrote into it.
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  AudioData Read(const std::string& name)
  {
    AudioData audio;
    std::string error;
    // EXPECT rather than ASSERT so that a helper with a return value can report; a failed read
    // returns empty audio, which the callers' size checks then catch.
    EXPECT_TRUE(ReadAudioFile(Path(name), &audio, &error)) << error;
    return audio;
  }

  std::string dir, plugin;
  AudioData input;
};

TEST_F(PlughostTest, InfoListsWhatTheHostSees)
{
  // The text listing must mention names, parameter values, both programs and the can-do answers.
  Result text = RunPlughost("info " + plugin);
  ASSERT_EQ(text.status, 0) << text.output;
  for (const char* expected : {"VstTest", "Vorsint Tests", "2400", "Threshold", "-6.0", "Hard",
                               "Default", "Loud", "receiveVstTimeInfo", "CanDoubleReplacing"})
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;

  Result json = RunPlughost("info " + plugin + " --json");
  ASSERT_EQ(json.status, 0) << json.output;
  for (const char* expected :
       {"\"effectName\": \"VstTest\"", "\"numParams\": 5", "\"uniqueIDText\": \"Vtst\"",
        "\"name\": \"Gain\", \"label\": \"dB\", \"display\": \"0.00\"",
        "\"hasCockosExtensions\": 3203334144", "\"programs\": [\"Default\", \"Loud\"]"})
    EXPECT_NE(json.output.find(expected), std::string::npos) << expected << "\n" << json.output;
}

TEST_F(PlughostTest, RenderAppliesSettingsOnEveryPath)
{
  // 0.1151292546497 is ln(10)/20, so this is 10^(-6/20), about 0.501: the linear gain for -6 dB.
  const double gain = std::exp(-6.0 * 0.1151292546497);
  for (const char* precision : {"double", "float", "accumulate"})
  {
    SCOPED_TRACE(precision);
    std::string out = std::string("out-") + precision + ".wav";
    // Gain is set by name and parameter 2, Mode, by index. Mode does not change what the process
    // computes, since it applies only Gain.
    Result r = RunPlughost("render " + plugin + " '" + Path("in.wav") + "' '" + Path(out) +
                           "' --set Gain=-6 --set 2=1 --precision " + precision + " --block 100");
    ASSERT_EQ(r.status, 0) << r.output;
    AudioData rendered = Read(out);
    EXPECT_EQ(rendered.sampleRate, 48000);
    ASSERT_EQ(rendered.channels.size(), 2u);
    ASSERT_EQ(rendered.Frames(), input.Frames());
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < rendered.Frames(); i += 97)
        ASSERT_NEAR(rendered.channels[c][i], input.channels[c][i] * gain, 1e-6) << c << ":" << i;
  }
}

TEST_F(PlughostTest, BlockPatternsRenderTheSameBits)
{
  ASSERT_EQ(RunPlughost("render " + plugin + " '" + Path("in.wav") + "' '" + Path("fixed.wav") +
                        "' --set Gain=3.5 --block 4096 --precision float")
                .status,
            0);
  // Blocks of 1, 7 and 1024 frames, with loop repeating the pattern, must give output
  // bit-identical to fixed 4096-frame blocks.
  Result r = RunPlughost("render " + plugin + " '" + Path("in.wav") + "' '" + Path("pattern.wav") +
                         "' --set Gain=3.5 --blocks 1,7,1024,loop --precision float");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Read("fixed.wav").channels, Read("pattern.wav").channels);
}

TEST_F(PlughostTest, ChunkSaveAndLoad)
{
  Result saved = RunPlughost("chunk " + plugin + " --save '" + Path("program.bin") + "'");
  ASSERT_EQ(saved.status, 0) << saved.output;
  Result loaded = RunPlughost("chunk " + plugin + " --load '" + Path("program.bin") + "'");
  ASSERT_EQ(loaded.status, 0) << loaded.output;
  // The load's output names the Threshold parameter.
  EXPECT_NE(loaded.output.find("Threshold"), std::string::npos) << loaded.output;
  Result bank = RunPlughost("chunk " + plugin + " --bank --save '" + Path("bank.bin") + "'");
  ASSERT_EQ(bank.status, 0) << bank.output;
  ASSERT_EQ(RunPlughost("chunk " + plugin + " --bank --load '" + Path("bank.bin") + "'").status, 0);

  // Text that is not a chunk must end with a nonzero status and a message containing refused.
  std::ofstream(Path("junk.bin")) << "this is not a chunk";
  Result junk = RunPlughost("chunk " + plugin + " --load '" + Path("junk.bin") + "'");
  EXPECT_NE(junk.status, 0);
  EXPECT_NE(junk.output.find("refused"), std::string::npos) << junk.output;
}

TEST_F(PlughostTest, BenchReportsEveryPath)
{
  // A 0.05-second run in 64-frame blocks, enough to time each of the three process paths.
  Result r = RunPlughost("bench " + plugin + " --seconds 0.05 --block 64");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* path : {"double", "float", "accumulate"})
    EXPECT_NE(r.output.find(path), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ns per frame"), std::string::npos) << r.output;
}

TEST_F(PlughostTest, StreamedAudioIsReadToItsEndWhateverItsHeaderClaims)
{
  // A 16-bit mono WAV whose header claims about a thousand million frames but which holds
  // 4800. Through a pipe the reader cannot check the claim against the file's size, so only
  // reading to the end of the data keeps the memory taken to what is really there. The
  // address-space limit makes a reader that trusts the claim fail; sanitizers need their
  // address space and run without it.
  const uint32_t claimed = 0x7FFFFFF0u, frames = 4800;
  std::string wav;
  auto put32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      wav.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&wav](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xFF));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  // The RIFF size counts everything after itself: 4 bytes of WAVE, 24 of fmt chunk and 8 of data
  // header, 36 in all, plus the data.
  put32(claimed + 36);
  wav += "WAVEfmt ";
  // A 16-byte fmt chunk: PCM, one channel, 48000 Hz, 96000 bytes per second (48000 frames of 2
  // bytes each), and 2-byte frames of 16 bits.
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(48000);
  put32(96000);
  put16(2);
  put16(16);
  wav += "data";
  // The data chunk claims the huge size, but only 4800 16-bit samples follow.
  put32(claimed);
  for (uint32_t i = 0; i < frames; ++i)
    put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.01))));
  std::ofstream(Path("claims-more.wav"), std::ios::binary) << wav;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const std::string limit;
#else
  // ulimit -v counts KiB, so this allows about 1 GB of address space. Even 2 bytes per claimed
  // frame, about 4 GiB, would not fit.
  const std::string limit = "ulimit -v 1000000; ";
#endif
  // cat makes /dev/stdin a pipe, which has no size for the reader to check the header against.
  const CommandResult run = RunCommand("sh -c \"" + limit + "cat '" + Path("claims-more.wav") +
                                       "' | '" + PLUGHOST_PATH + "' render " + plugin +
                                       " /dev/stdin '" + Path("out.wav") + "'\"");
  EXPECT_EQ(run.status, 0) << run.output;
  const AudioData out = Read("out.wav");
  ASSERT_EQ(out.channels.size(), 2u);  // the mono input feeds both inputs
  // Exactly the frames present, not the claimed count.
  EXPECT_EQ(out.Frames(), frames);
}

TEST_F(PlughostTest, ErrorsAreReportedNotCrashedOn)
{
  // Files with the right names but the wrong contents, so reading and loading fail after opening
  // succeeds.
  std::ofstream(Path("not-audio.wav")) << "RIFF but not really";
  std::ofstream(Path("fake.so")) << "ELF? no";
  const std::string in = " '" + Path("in.wav") + "' '" + Path("out.wav") + "'";
  struct Row
  {
    std::string arguments;
    int status;
    const char* message;
  };
  // Usage and option mistakes exit with 2. Failures while loading, reading, writing or applying
  // settings exit with 1, each with a message naming the problem.
  const Row rows[] = {
      {"", 2, "usage"},
      {"frobnicate x.so", 2, "unknown command"},
      {"info '" + Path("missing.so") + "'", 1, "cannot open plug-in"},
      {"info '" + Path("fake.so") + "'", 1, "cannot load plug-in"},
      {std::string("info '") + NOT_A_PLUGIN_NO_ENTRY + "'", 1, "no VSTPluginMain or main"},
      {std::string("info '") + NOT_A_PLUGIN_WRONG_MAGIC + "'", 1, "wrong magic"},
      {"info " + plugin + " --bogus", 2, "unknown option"},
      {"render " + plugin + " '" + Path("not-audio.wav") + "' '" + Path("o.wav") + "'", 1,
       "cannot read audio file"},
      {"render " + plugin + " '" + Path("missing.wav") + "' '" + Path("o.wav") + "'", 1,
       "cannot read audio file"},
      {"render " + plugin + in + " --set Nope=1", 1, "no parameter named 'Nope'"},
      {"render " + plugin + in + " --set Mode=Loudest", 1, "did not accept"},
      {"render " + plugin + in + " --set 9=0.5", 1, "--set"},
      {"render " + plugin + in + " --set 1=1.5", 1, "--set"},
      {"render " + plugin + in + " --block 0", 2, "--block"},
      {"render " + plugin + in + " --blocks 1,loop,2", 2, "last entry"},
      {"render " + plugin + in + " --blocks ,", 2, "block pattern"},
      {"render " + plugin + in + " --precision half", 2, "--precision"},
      {"render " + plugin + in + " --block 8 --blocks 8", 2, "not both"},
      {"render " + plugin + " '" + Path("in.wav") + "' '/nonexistent/dir/o.wav'", 1,
       "cannot write audio file"},
      {"chunk " + plugin, 2, "usage"},
      {"chunk " + plugin + " --load '" + Path("missing.bin") + "'", 1, "cannot read"},
      {"bench " + plugin + " --seconds -1", 2, "--seconds"},
      // The editor's options are checked before it looks for a display.
      {"editor " + plugin + " --block 8 --blocks 8", 2, "not both"},
      {"editor " + plugin + " --blocks 0,0,loop", 2, "no block holds audio"},
      {"editor " + plugin + " --blocks 16,-1", 2, "block pattern"},
      {"editor " + plugin + " --rate 10", 2, "--rate"},
  };
  for (const Row& row : rows)
  {
    Result r = RunPlughost(row.arguments);
    EXPECT_EQ(r.status, row.status) << row.arguments << "\n" << r.output;
    // The message is matched as a substring of stdout and stderr together.
    EXPECT_NE(r.output.find(row.message), std::string::npos) << row.arguments << "\n" << r.output;
  }
}
}  // namespace
