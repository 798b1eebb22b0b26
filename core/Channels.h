#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One accepted channel configuration: input and output counts.
struct IOConfig
{
  int32_t inputs = 0;
  int32_t outputs = 0;
};

// One input channel. The data entry is this channel's slot in the plug-in's input pointer
// array, i.e. what ProcessBlock sees as inputs[i].
struct InputChannel
{
  bool connected = false;
  double** dataEntry = nullptr;
  // Host buffer of the current single-precision call, kept so that a call longer than the
  // block size can be converted piece by piece.
  const float* hostFloat = nullptr;
  std::vector<double> scratch;
  std::string label;
};

struct OutputChannel
{
  bool connected = false;
  double** dataEntry = nullptr;
  float* hostFloat = nullptr;  // host output of the current single-precision call
  std::vector<double> scratch;
  std::string label;
};

// Delay line for a plug-in latency: channel c occupies samples [c * length, (c + 1) * length).
struct LatencyDelayLine
{
  std::vector<double> samples;
  int32_t writePosition = 0;
  int32_t inputChannels = 0;
  int32_t outputChannels = 0;
  int32_t length = 0;
};
