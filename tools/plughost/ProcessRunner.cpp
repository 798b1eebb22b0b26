/*
 * Drives a loaded plug-in's process callbacks over planar float audio. Run cuts the input into
 * blocks from a BlockPattern and passes each through ProcessOneBlock. The three stages of a block
 * can also be called separately, so a caller can time CallPlugin alone. Prepare sizes the buffers
 * and the pointer arrays the callbacks receive, and every stage assumes n is within that size.
 */
#include "tools/plughost/ProcessRunner.h"

#include <algorithm>

#include "tools/plughost/PluginLoader.h"

const char* ProcessPathName(ProcessPath path)
{
  switch (path)
  {
  case ProcessPath::Double: return "double";
  case ProcessPath::Float: return "float";
  case ProcessPath::Accumulate: return "accumulate";
  }
  return "";
}

bool ParseProcessPath(const std::string& text, ProcessPath* path)
{
  for (ProcessPath p : {ProcessPath::Double, ProcessPath::Float, ProcessPath::Accumulate})
    if (text == ProcessPathName(p))
    {
      *path = p;
      return true;
    }
  // *path is left unchanged when no name matches.
  return false;
}

bool PluginSupports(const PluginLoader& plugin, ProcessPath path)
{
  const AEffect* e = plugin.Effect();
  if (!e)
    return false;
  switch (path)
  {
  case ProcessPath::Double:
    // Both the capability flag and the function pointer are required.
    return (e->flags & effFlagsCanDoubleReplacing) && e->processDoubleReplacing;
  case ProcessPath::Float: return (e->flags & effFlagsCanReplacing) && e->processReplacing;
  case ProcessPath::Accumulate: return e->process != nullptr;
  }
  return false;
}

void ProcessRunner::Prepare(int32_t maxBlock)
{
  const AEffect* e = mPlugin.Effect();
  // Negative counts become zero. The pointer arrays hold each vector's data(), which stays valid
  // until the next Prepare reassigns the buffers.
  int32_t ins = std::max(0, e->numInputs), outs = std::max(0, e->numOutputs);
  mMaxBlock = maxBlock;
  mFloatIn.assign(ins, std::vector<float>(maxBlock, 0.0f));
  mFloatOut.assign(outs, std::vector<float>(maxBlock, 0.0f));
  mDoubleIn.assign(ins, std::vector<double>(maxBlock, 0.0));
  mDoubleOut.assign(outs, std::vector<double>(maxBlock, 0.0));
  mFloatInPtr.assign(ins, nullptr);
  mFloatOutPtr.assign(outs, nullptr);
  mDoubleInPtr.assign(ins, nullptr);
  mDoubleOutPtr.assign(outs, nullptr);
  for (int32_t c = 0; c < ins; ++c)
  {
    mFloatInPtr[c] = mFloatIn[c].data();
    mDoubleInPtr[c] = mDoubleIn[c].data();
  }
  for (int32_t c = 0; c < outs; ++c)
  {
    mFloatOutPtr[c] = mFloatOut[c].data();
    mDoubleOutPtr[c] = mDoubleOut[c].data();
  }
}

void ProcessRunner::ProcessOneBlock(int32_t n)
{
  StageBlock(n);
  CallPlugin(n);
  CollectBlock(n);
}

void ProcessRunner::StageBlock(int32_t n)
{
  switch (mPath)
  {
  case ProcessPath::Double:
    // Callers fill mFloatIn, and the double path widens its first n frames into mDoubleIn.
    for (size_t c = 0; c < mFloatIn.size(); ++c)
      std::copy(mFloatIn[c].begin(), mFloatIn[c].begin() + n, mDoubleIn[c].begin());
    break;
  case ProcessPath::Float: break;
  case ProcessPath::Accumulate:
    // The accumulating callback adds into its output, so the previous block's result is cleared
    // first.
    for (auto& out : mFloatOut)
      std::fill(out.begin(), out.begin() + n, 0.0f);
    break;
  }
}

void ProcessRunner::CallPlugin(int32_t n)
{
  AEffect* e = mPlugin.Effect();
  switch (mPath)
  {
  case ProcessPath::Double:
    e->processDoubleReplacing(e, mDoubleInPtr.data(), mDoubleOutPtr.data(), n);
    break;
  case ProcessPath::Float:
    e->processReplacing(e, mFloatInPtr.data(), mFloatOutPtr.data(), n);
    break;
  case ProcessPath::Accumulate: e->process(e, mFloatInPtr.data(), mFloatOutPtr.data(), n); break;
  }
}

void ProcessRunner::CollectBlock(int32_t n)
{
  // Narrowed back so callers read float output on every path.
  if (mPath == ProcessPath::Double)
    for (size_t c = 0; c < mFloatOut.size(); ++c)
      std::transform(mDoubleOut[c].begin(), mDoubleOut[c].begin() + n, mFloatOut[c].begin(),
                     [](double v) { return static_cast<float>(v); });
  mPlugin.Host().AdvanceTransport(n);
}

void ProcessRunner::Run(const std::vector<std::vector<float>>& input,
                        std::vector<std::vector<float>>* output, BlockPattern& blocks)
{
  // An empty input gives zero frames: the loop never runs and each output channel comes back
  // empty.
  size_t frames = input.empty() ? 0 : input[0].size();
  // Buffers only grow, so a pattern that fits the prepared size reuses them.
  if (mMaxBlock < blocks.Largest())
    Prepare(blocks.Largest());
  output->assign(mFloatOut.size(), std::vector<float>(frames, 0.0f));
  blocks.Restart();
  size_t pos = 0;
  while (pos < frames)
  {
    // The last block is cut to what is left: 1000 frames in blocks of 512 give 512 then 488.
    int32_t n = static_cast<int32_t>(std::min<size_t>(blocks.Next(), frames - pos));
    for (size_t c = 0; c < mFloatIn.size(); ++c)
    {
      // Extra plug-in inputs take the data's last channel, so mono data feeds channel 0 to both
      // inputs of a stereo plug-in.
      const std::vector<float>& src = input[std::min(c, input.size() - 1)];
      std::copy(src.begin() + pos, src.begin() + pos + n, mFloatIn[c].begin());
    }
    ProcessOneBlock(n);
    for (size_t c = 0; c < mFloatOut.size(); ++c)
      std::copy(mFloatOut[c].begin(), mFloatOut[c].begin() + n, (*output)[c].begin() + pos);
    pos += n;
  }
}
