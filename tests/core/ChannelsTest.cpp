/*
 * Drives a plugin base's channel handling through TestPlugin: configuration texts parsed into
 * input-output pairs and the channel counts they imply, which pairs are legal, connecting channels
 * over clipped ranges, binding host buffers of doubles or floats onto channel records or their
 * scratch buffers, labels, and block size changes. Each test builds its own plugin from a
 * configuration text, changes it through public calls and checks the result through accessors.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestPlugin.h"

namespace
{

using Configs = std::vector<std::pair<int, int>>;

// Collects every configuration's pair in index order, so a whole parse compares in one check.
Configs ConfigsOf(const IPluginBase& plug)
{
  Configs configs;
  for (int i = 0; i < plug.IOConfigCount(); ++i)
    configs.emplace_back(plug.GetIOConfig(i)->inputs, plug.GetIOConfig(i)->outputs);
  return configs;
}

TEST(Channels, ConfigurationTexts)
{
  struct Case
  {
    const char* text;
    Configs configs;
    int inputs;
    int outputs;
  };
  // The counts are the largest of each side: "0-2 4-1" gives 4 inputs and 2 outputs. A trailing
  // space adds a {0, 0} pair, and a double space repeats the next pair. "3" reads as 3 inputs, 0
  // outputs. A token starting with a non-digit reads as {0, 0}, and "1-x" as {1, 0}.
  const Case cases[] = {
      {"1-1 2-2", {{1, 1}, {2, 2}}, 2, 2}, {"", {{0, 0}}, 0, 0},
      {"1-1 ", {{1, 1}, {0, 0}}, 1, 1},    {"1-1  2-2", {{1, 1}, {2, 2}, {2, 2}}, 2, 2},
      {"0-2 4-1", {{0, 2}, {4, 1}}, 4, 2}, {"3", {{3, 0}}, 3, 0},
      {"x-1 1-x", {{0, 0}, {1, 0}}, 1, 0},
  };
  for (const Case& c : cases)
  {
    TestPlugin plug(c.text);
    EXPECT_EQ(ConfigsOf(plug), c.configs) << '"' << c.text << '"';
    EXPECT_EQ(plug.InputCount(), c.inputs) << c.text;
    EXPECT_EQ(plug.OutputCount(), c.outputs) << c.text;
  }

  // A null text gives no configuration at all, unlike "", which gives one {0, 0}. No pair is
  // legal, not even -1, -1.
  TestPlugin none(nullptr);
  EXPECT_EQ(none.IOConfigCount(), 0);
  EXPECT_EQ(none.InputCount(), 0);
  EXPECT_FALSE(none.LegalIO(-1, -1));
}

TEST(Channels, LegalIO)
{
  TestPlugin plug("1-1 2-2");
  struct Case
  {
    int in;
    int out;
    bool legal;
  };
  // -1 matches any count on its side: (1, -1) matches 1-1 and (-1, 2) matches 2-2. (1, 2) mixes
  // two configurations and fails, and 0-0 is not listed.
  const Case cases[] = {{1, -1, true},  {2, 2, true},  {-1, -1, true}, {1, 2, false},
                        {-1, 3, false}, {-1, 2, true}, {3, -1, false}, {0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(plug.LegalIO(c.in, c.out), c.legal) << c.in << "-" << c.out;
}

TEST(Channels, LimitToStereoDisconnectsInputsButConnectsOutputs)
{
  TestPlugin plug("4-4");
  plug.ChangeBlockSize(16);
  plug.ConnectInputChannels(0, 4, true);
  plug.ConnectOutputChannels(0, 4, false);
  // Inputs beyond the second are disconnected and outputs beyond the second connected.
  plug.LimitToStereo();
  const bool inputs[] = {true, true, false, false};
  const bool outputs[] = {false, false, true, true};  // the first two are left as they were
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(plug.IsInputConnected(i), inputs[i]) << i;
    EXPECT_EQ(plug.IsOutputConnected(i), outputs[i]) << i;
  }
  // A disconnected input's data entry points at its own scratch buffer. Indices outside the
  // channels read as not connected.
  EXPECT_EQ(plug.InputData()[3], plug.GetInput(3)->scratch.data());
  EXPECT_FALSE(plug.IsInputConnected(4));
  EXPECT_FALSE(plug.IsOutputConnected(-1));

  TestPlugin stereo("2-2");
  stereo.LimitToStereo();
  EXPECT_FALSE(stereo.IsOutputConnected(0));  // two or fewer: unchanged
}

TEST(Channels, ConnectionRangesAreClipped)
{
  TestPlugin plug("3-3");
  // Counts past the end are clipped: from 1, count 100 connects only channels 1 and 2.
  plug.ConnectInputChannels(1, 100, true);
  EXPECT_FALSE(plug.IsInputConnected(0));
  EXPECT_TRUE(plug.IsInputConnected(1));
  EXPECT_TRUE(plug.IsInputConnected(2));
  // The range covers -1 and 0, clipped to channel 0 alone, so channel 1 stays connected.
  plug.ConnectInputChannels(-1, 2, false);
  EXPECT_FALSE(plug.IsInputConnected(0));
  EXPECT_TRUE(plug.IsInputConnected(1));
  // A negative count connects nothing.
  plug.ConnectOutputChannels(0, -3, true);
  plug.ConnectOutputChannels(2147483600, 2147483600, true);  // no int overflow
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(plug.IsOutputConnected(i));
}

TEST(Channels, BindingSkipsDisconnectedRecords)
{
  TestPlugin plug("3-3");
  plug.ChangeBlockSize(4);
  plug.ConnectInputChannels(0, 3, true);
  plug.ConnectOutputChannels(0, 3, true);
  plug.ConnectInputChannels(1, 1, false);
  plug.ConnectOutputChannels(1, 1, false);

  double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
  double* hostIn[] = {a, b};
  // Two host buffers for three channels go to the connected records in order: channel 1 keeps its
  // scratch and channel 2 gets b.
  plug.BindInputBuffers(0, 3, hostIn);
  EXPECT_EQ(plug.InputData()[0], a);
  EXPECT_EQ(plug.InputData()[1], plug.GetInput(1)->scratch.data());
  EXPECT_EQ(plug.InputData()[2], b);

  double c[4] = {}, d[4] = {};
  double* hostOut[] = {c, d};
  plug.BindOutputBuffers(0, 3, hostOut);
  EXPECT_EQ(plug.OutputData()[0], c);
  EXPECT_EQ(plug.OutputData()[2], d);

  float fa[4] = {1, 2, 3, 4}, fb[4] = {5, 6, 7, 8};
  float* floatIn[] = {fa, fb};
  // Float input is converted into the record's scratch buffer, so channel 2's scratch holds fb's
  // values and its data entry stays on scratch.
  plug.BindInputBuffers(0, 3, floatIn, 4);
  EXPECT_EQ(plug.GetInput(2)->scratch, (std::vector<double>{5, 6, 7, 8}));
  EXPECT_EQ(plug.InputData()[2], plug.GetInput(2)->scratch.data());

  float fc[4], fd[4];
  float* floatOut[] = {fc, fd};
  // Connected outputs keep the host float pointer while their data entry points at scratch;
  // disconnected channel 1 gets none.
  plug.BindOutputBuffers(0, 3, floatOut);
  EXPECT_EQ(plug.GetOutput(0)->hostFloat, fc);
  EXPECT_EQ(plug.GetOutput(1)->hostFloat, nullptr);
  EXPECT_EQ(plug.GetOutput(2)->hostFloat, fd);
  EXPECT_EQ(plug.OutputData()[2], plug.GetOutput(2)->scratch.data());

  // No frames: nothing converted, no host buffer taken, entries on the scratch buffers.
  plug.BindInputBuffers(0, 3, floatIn, 0);
  // Scratch still holds fa's values from the earlier 4-frame conversion.
  EXPECT_EQ(plug.GetInput(0)->scratch, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(plug.InputData()[0], plug.GetInput(0)->scratch.data());

  // A host that passes no buffer list leaves the records on silent scratch buffers.
  plug.BindInputBuffers(0, 3, static_cast<double**>(nullptr));
  EXPECT_EQ(plug.InputData()[0], plug.GetInput(0)->scratch.data());
  EXPECT_EQ(plug.GetInput(0)->scratch, (std::vector<double>(4, 0.0)));
}

TEST(Channels, Labels)
{
  TestPlugin plug("2-2");
  // Labels at indices outside the channels (2, -1) are ignored.
  plug.SetInputLabel(1, "Side");
  plug.SetOutputLabel(0, "Main");
  plug.SetInputLabel(2, "nothing");
  plug.SetOutputLabel(-1, "nothing");
  EXPECT_EQ(plug.GetInput(1)->label, "Side");
  EXPECT_EQ(plug.GetOutput(0)->label, "Main");

  plug.SetInputBusLabel(2, "x");
  EXPECT_TRUE(plug.InputBusLabels().empty());
  // Labels go to min(index, list length); a label already at the index is replaced.
  plug.SetInputBusLabel(0, "A");
  plug.SetInputBusLabel(1, "B");
  plug.SetInputBusLabel(0, "A2");
  EXPECT_EQ(plug.InputBusLabels(), (std::vector<std::string>{"A2", "B"}));

  plug.SetOutputBusLabel(5, "Out");
  EXPECT_EQ(plug.OutputBusLabels(), (std::vector<std::string>{"Out"}));
  plug.SetOutputBusLabel(-1, "no");
  // -1 is ignored; a null label is stored as an empty string.
  plug.SetOutputBusLabel(1, nullptr);
  EXPECT_EQ(plug.OutputBusLabels(), (std::vector<std::string>{"Out", ""}));
  plug.SetOutputBusLabel(0, "Main");
  EXPECT_EQ(plug.OutputBusLabels(), (std::vector<std::string>{"Main", ""}));
}

TEST(Channels, BlockSizeChanges)
{
  TestPlugin plug("2-2");
  plug.ChangeBlockSize(8);
  plug.GetInput(0)->scratch[3] = 1.5;
  // The same size again keeps the contents; a new size gives zeroed buffers of that length.
  plug.ChangeBlockSize(8);
  EXPECT_EQ(plug.GetInput(0)->scratch[3], 1.5);
  plug.ChangeBlockSize(16);
  EXPECT_EQ(plug.BlockSize(), 16);
  EXPECT_EQ(plug.GetInput(0)->scratch, std::vector<double>(16, 0.0));
  EXPECT_EQ(plug.GetOutput(1)->scratch.size(), 16u);

  plug.GetOutput(1)->scratch[0] = 2;
  plug.ClearScratchBuffers();
  EXPECT_EQ(plug.GetOutput(1)->scratch[0], 0.0);

  // Sizes below zero or above kMaxBlockSize are ignored, leaving 16.
  plug.ChangeBlockSize(-1);
  plug.ChangeBlockSize(IPluginBase::kMaxBlockSize + 1);
  EXPECT_EQ(plug.BlockSize(), 16);
}

}  // namespace
