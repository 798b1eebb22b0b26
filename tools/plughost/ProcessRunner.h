#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/plughost/BlockPattern.h"

class PluginLoader;

// The three ways a VST 2 host hands audio to a plug-in.
enum class ProcessPath
{
  Double,      // processDoubleReplacing
  Float,       // processReplacing
  Accumulate,  // the deprecated accumulating process: output += result
};

const char* ProcessPathName(ProcessPath path);
bool ParseProcessPath(const std::string& text, ProcessPath* path);
// Whether the plug-in's record offers the path.
bool PluginSupports(const PluginLoader& plugin, ProcessPath path);

// Runs planar audio through a loaded, resumed plug-in block by block. Input channels beyond
// the data repeat its last channel; outputs come back with the record's output count.
// Accumulating output starts from zeros. The host transport advances with every block.
class ProcessRunner
{
public:
  ProcessRunner(PluginLoader& plugin, ProcessPath path) : mPlugin(plugin), mPath(path) {}

  // Sizes the working buffers for blocks up to maxBlock frames (call outside timing).
  void Prepare(int32_t maxBlock);
  void Run(const std::vector<std::vector<float>>& input, std::vector<std::vector<float>>* output,
           BlockPattern& blocks);
  // One block of n <= maxBlock frames from/to the working buffers: StageBlock (the float
  // input widened for the double path, the accumulating output zeroed), CallPlugin (the
  // process callback alone, what a benchmark times), CollectBlock (the output as floats, the
  // transport advanced).
  void ProcessOneBlock(int32_t n);
  void StageBlock(int32_t n);
  void CallPlugin(int32_t n);
  void CollectBlock(int32_t n);
  std::vector<std::vector<float>>& FloatIn() { return mFloatIn; }

private:
  PluginLoader& mPlugin;
  ProcessPath mPath;
  int32_t mMaxBlock = 0;
  std::vector<std::vector<float>> mFloatIn, mFloatOut;
  std::vector<std::vector<double>> mDoubleIn, mDoubleOut;
  std::vector<float*> mFloatInPtr, mFloatOutPtr;
  std::vector<double*> mDoubleInPtr, mDoubleOutPtr;
};
