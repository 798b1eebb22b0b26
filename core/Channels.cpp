// Channel configurations, channel records, buffer binding and the process frames of
// IPluginBase.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/DenormalGuard.h"
#include "core/IPluginBase.h"
#include "core/Trace.h"

namespace
{

// The clipped record range [begin, end) of (first, count).
struct Range
{
  size_t begin;
  size_t end;
};

Range ClipRange(int32_t first, int32_t count, size_t records)
{
  const int64_t b = std::max<int64_t>(first, 0);
  const int64_t e = std::min<int64_t>(static_cast<int64_t>(first) + count,
                                      static_cast<int64_t>(records));
  if (e <= b)
    return {0, 0};
  return {static_cast<size_t>(b), static_cast<size_t>(e)};
}

// A decimal integer as "%d" reads it (leading white space skipped), limited to int32.
bool ReadInt(const char*& p, int32_t* out)
{
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p)
    return false;
  *out = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
  p = end;
  return true;
}

template <typename Channel>
double* ScratchOf(Channel& channel)
{
  return channel.scratch.empty() ? nullptr : channel.scratch.data();
}

// The helpers below serve input and output records alike.

template <typename Channel>
void Connect(std::vector<Channel>& channels, int32_t first, int32_t count, bool connected)
{
  const Range r = ClipRange(first, count, channels.size());
  for (size_t i = r.begin; i < r.end; ++i)
  {
    Channel& channel = channels[i];
    channel.connected = connected;
    if (!connected)
      *channel.dataEntry = ScratchOf(channel);
  }
}

template <typename Channel>
bool IsConnected(const std::vector<Channel>& channels, int32_t index)
{
  return index >= 0 && static_cast<size_t>(index) < channels.size() &&
         channels[static_cast<size_t>(index)].connected;
}

// Host buffers go to the connected records only, in order. A missing host buffer leaves the
// record on its silenced scratch buffer rather than on a null or stale pointer.
template <typename Channel>
void BindDouble(std::vector<Channel>& channels, int32_t first, int32_t count, double** hostBuffers)
{
  const Range r = ClipRange(first, count, channels.size());
  size_t k = 0;
  for (size_t i = r.begin; i < r.end; ++i)
  {
    Channel& channel = channels[i];
    if (!channel.connected)
      continue;
    double* buffer = hostBuffers ? hostBuffers[k] : nullptr;
    ++k;
    channel.hostFloat = nullptr;
    if (!buffer)
    {
      std::fill(channel.scratch.begin(), channel.scratch.end(), 0.0);
      buffer = ScratchOf(channel);
    }
    *channel.dataEntry = buffer;
  }
}

// Entries that point at a scratch buffer follow it to its new storage; a disconnected record
// is not rebound before the next block.
template <typename Channel>
void ResizeScratch(std::vector<Channel>& channels, size_t frames)
{
  for (Channel& channel : channels)
  {
    double* old = ScratchOf(channel);
    channel.scratch.assign(frames, 0.0);
    if (!channel.connected || *channel.dataEntry == old)
      *channel.dataEntry = ScratchOf(channel);
  }
}

template <typename Channel>
void ClearScratch(std::vector<Channel>& channels)
{
  for (Channel& channel : channels)
    std::fill(channel.scratch.begin(), channel.scratch.end(), 0.0);
}

// The host buffer behind each connected record's entry, kept while a long double call runs in
// pieces; null where the record works on its own scratch buffer.
template <typename Channel>
void KeepHostBuffers(std::vector<Channel>& channels, std::vector<double*>& bases)
{
  for (size_t i = 0; i < channels.size(); ++i)
  {
    double* entry = *channels[i].dataEntry;
    bases[i] = (channels[i].connected && entry != ScratchOf(channels[i])) ? entry : nullptr;
  }
}

template <typename Channel>
void PointAtPiece(std::vector<Channel>& channels, const std::vector<double*>& bases, int32_t offset)
{
  for (size_t i = 0; i < channels.size(); ++i)
    if (bases[i])
      *channels[i].dataEntry = bases[i] + offset;
}

}  // namespace

void IPluginBase::ParseChannelConfigurations(const char* text)
{
  if (!text)
    return;

  int32_t maxInputs = 0;
  int32_t maxOutputs = 0;
  const char* entry = text;
  for (;;)
  {
    IOConfig config;
    const char* p = entry;
    if (ReadInt(p, &config.inputs) && *p == '-')
    {
      ++p;
      ReadInt(p, &config.outputs);
    }
    mIOConfigs.push_back(config);
    maxInputs = std::max(maxInputs, config.inputs);
    maxOutputs = std::max(maxOutputs, config.outputs);

    const char* blank = std::strchr(entry, ' ');
    if (!blank)
      break;
    entry = blank + 1;
  }

  const size_t nIn = static_cast<size_t>(maxInputs);
  const size_t nOut = static_cast<size_t>(maxOutputs);
  // The pointer arrays never resize after this: the records point into them.
  mInData.assign(nIn, nullptr);
  mOutData.assign(nOut, nullptr);
  mInBase.assign(nIn, nullptr);
  mOutBase.assign(nOut, nullptr);
  mInputs.resize(nIn);
  mOutputs.resize(nOut);
  for (size_t i = 0; i < nIn; ++i)
    mInputs[i].dataEntry = &mInData[i];
  for (size_t i = 0; i < nOut; ++i)
    mOutputs[i].dataEntry = &mOutData[i];
}

bool IPluginBase::LegalIO(int32_t inputs, int32_t outputs)
{
  bool legal = false;
  for (const IOConfig& config : mIOConfigs)
  {
    const bool inputsMatch = inputs < 0 || config.inputs == inputs;
    const bool outputsMatch = outputs < 0 || config.outputs == outputs;
    if (inputsMatch && outputsMatch)
    {
      legal = true;
      break;
    }
  }
  WriteTrace("LegalIO", __LINE__, "%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
  return legal;
}

void IPluginBase::ConnectInputChannels(int32_t first, int32_t count, bool connected)
{
  Connect(mInputs, first, count, connected);
}

void IPluginBase::ConnectOutputChannels(int32_t first, int32_t count, bool connected)
{
  Connect(mOutputs, first, count, connected);
}

void IPluginBase::LimitToStereo()
{
  Connect(mInputs, 2, InputCount() - 2, false);
  // Outputs past the pair are marked connected, not disconnected: the host still gets them.
  for (size_t i = 2; i < mOutputs.size(); ++i)
    mOutputs[i].connected = true;
}

bool IPluginBase::IsInputConnected(int32_t index) const { return IsConnected(mInputs, index); }

bool IPluginBase::IsOutputConnected(int32_t index) const { return IsConnected(mOutputs, index); }

void IPluginBase::SetInputLabel(int32_t index, const char* text)
{
  if (InputChannel* channel = GetInput(index))
    channel->label = text ? text : "";
}

void IPluginBase::SetOutputLabel(int32_t index, const char* text)
{
  if (OutputChannel* channel = GetOutput(index))
    channel->label = text ? text : "";
}

namespace
{

void ReplaceBusLabel(std::vector<std::string>& labels, int32_t index, const char* text)
{
  const size_t at = static_cast<size_t>(index);
  if (at < labels.size())
    labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(at));
  const size_t position = std::min(at, labels.size());
  labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(position), text ? text : "");
}

// One block's worth of a float input, from offset on, into the channel's scratch buffer;
// silence when the host gave no buffer.
// The conversions between the host's single-precision buffers and the double scratch buffers,
// built for each instruction set and chosen once when the library is loaded: at small blocks
// they are a good part of what the process call adds to the plug-in's own work.
// ThreadSanitizer's runtime is not up yet when the loader runs the clones' resolvers, so its
// builds keep the baseline alone.
#if defined(__SANITIZE_THREAD__)
#define VORSINT_CONVERSION_CLONES
#else
#define VORSINT_CONVERSION_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

VORSINT_CONVERSION_CLONES void WidenFloats(const float* in, double* out, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    out[i] = in[i];
}

VORSINT_CONVERSION_CLONES void NarrowDoubles(const double* in, float* out, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<float>(in[i]);
}

VORSINT_CONVERSION_CLONES void AddNarrowedDoubles(const double* in, float* out, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    out[i] += static_cast<float>(in[i]);
}

void ConvertInputPiece(InputChannel& channel, int32_t offset, int32_t frames)
{
  const size_t n = std::min(static_cast<size_t>(frames), channel.scratch.size());
  if (channel.hostFloat)
    WidenFloats(channel.hostFloat + offset, channel.scratch.data(), n);
  else
    std::fill(channel.scratch.begin(), channel.scratch.begin() + static_cast<std::ptrdiff_t>(n),
              0.0);
}

}  // namespace

void IPluginBase::SetInputBusLabel(int32_t index, const char* text)
{
  if (index == 0 || index == 1)
    ReplaceBusLabel(mInputBusLabels, index, text);
}

void IPluginBase::SetOutputBusLabel(int32_t index, const char* text)
{
  if (index >= 0)
    ReplaceBusLabel(mOutputBusLabels, index, text);
}

// ---- Buffer binding ----

void IPluginBase::BindInputBuffers(int32_t first, int32_t count, double** hostInputs)
{
  BindDouble(mInputs, first, count, hostInputs);
}

void IPluginBase::BindInputBuffers(int32_t first, int32_t count, float** hostInputs, int32_t frames)
{
  const Range r = ClipRange(first, count, mInputs.size());
  size_t k = 0;
  for (size_t i = r.begin; i < r.end; ++i)
  {
    InputChannel& channel = mInputs[i];
    if (!channel.connected)
      continue;
    *channel.dataEntry = ScratchOf(channel);
    if (frames < 1)
    {
      channel.hostFloat = nullptr;
      continue;
    }
    channel.hostFloat = hostInputs ? hostInputs[k] : nullptr;
    ++k;
    // Only the first block's worth: a longer call is converted piece by piece.
    ConvertInputPiece(channel, 0, frames);
  }
}

void IPluginBase::BindOutputBuffers(int32_t first, int32_t count, double** hostOutputs)
{
  BindDouble(mOutputs, first, count, hostOutputs);
}

void IPluginBase::BindOutputBuffers(int32_t first, int32_t count, float** hostOutputs)
{
  const Range r = ClipRange(first, count, mOutputs.size());
  size_t k = 0;
  for (size_t i = r.begin; i < r.end; ++i)
  {
    OutputChannel& channel = mOutputs[i];
    if (!channel.connected)
      continue;
    *channel.dataEntry = ScratchOf(channel);
    channel.hostFloat = hostOutputs ? hostOutputs[k] : nullptr;
    ++k;
  }
}

// ---- Process frames ----

void IPluginBase::ProcessHostBuffers(int32_t frames, ProcessPrecision precision)
{
  RunFrame(frames, precision, false);
}

void IPluginBase::PassThroughBuffers(int32_t frames, bool singlePrecision)
{
  RunFrame(frames, singlePrecision ? ProcessPrecision::FloatReplacing : ProcessPrecision::Double,
           true);
}

void IPluginBase::RunFrame(int32_t frames, ProcessPrecision precision, bool passThrough)
{
  DenormalGuard guard;
  double** inputs = mInData.data();
  double** outputs = mOutData.data();

  if (frames < 1)
  {
    RunPiece(inputs, outputs, frames, passThrough);
    return;
  }

  const int32_t piece = mBlockSize;

  if (precision == ProcessPrecision::Double)
  {
    if (piece <= 0 || frames <= piece)
    {
      RunPiece(inputs, outputs, frames, passThrough);
      return;
    }
    // Longer than the block size: walk the host's buffers in block-size pieces, so that
    // scratch buffers behind disconnected records and the plug-in's own per-block buffers
    // never see more than a block.
    KeepHostBuffers(mInputs, mInBase);
    KeepHostBuffers(mOutputs, mOutBase);
    for (int32_t offset = 0; offset < frames; offset += piece)
    {
      PointAtPiece(mInputs, mInBase, offset);
      PointAtPiece(mOutputs, mOutBase, offset);
      RunPiece(inputs, outputs, std::min(piece, frames - offset), passThrough);
    }
    PointAtPiece(mInputs, mInBase, 0);
    PointAtPiece(mOutputs, mOutBase, 0);
    return;
  }

  const bool accumulate = precision == ProcessPrecision::FloatAccumulating;
  if (piece <= 0)
  {
    // No scratch buffers yet: nothing can be processed. A replacing call must still leave
    // defined output, so it is silence.
    if (!accumulate)
      for (OutputChannel& channel : mOutputs)
        if (channel.connected && channel.hostFloat)
          std::fill(channel.hostFloat, channel.hostFloat + frames, 0.0f);
    return;
  }
  for (int32_t offset = 0; offset < frames; offset += piece)
  {
    const int32_t n = std::min(piece, frames - offset);
    if (offset > 0)
      ConvertInputs(offset, n);
    RunPiece(inputs, outputs, n, passThrough);
    WriteBackOutputs(offset, n, accumulate);
  }
  // The host's input buffers are valid for this call only.
  for (InputChannel& channel : mInputs)
    channel.hostFloat = nullptr;
}

void IPluginBase::RunPiece(double** inputs, double** outputs, int32_t frames, bool passThrough)
{
  if (passThrough)
    PassThroughPiece(inputs, outputs, frames);
  else
    ProcessBlock(inputs, outputs, frames);
}

void IPluginBase::ConvertInputs(int32_t offset, int32_t frames)
{
  for (InputChannel& channel : mInputs)
    if (channel.connected)
      ConvertInputPiece(channel, offset, frames);
}

void IPluginBase::WriteBackOutputs(int32_t offset, int32_t frames, bool accumulate)
{
  for (OutputChannel& channel : mOutputs)
  {
    if (!channel.connected || !channel.hostFloat)
      continue;
    const size_t n = std::min(static_cast<size_t>(frames), channel.scratch.size());
    const double* source = channel.scratch.data();
    float* target = channel.hostFloat + offset;
    if (accumulate)
      AddNarrowedDoubles(source, target, n);
    else
      NarrowDoubles(source, target, n);
  }
}

void IPluginBase::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  if (!outputs || frames < 1)
    return;
  const size_t n = static_cast<size_t>(frames);
  const size_t nIn = mInputs.size();
  const size_t nOut = mOutputs.size();
  for (size_t i = 0; i < nOut && i < nIn; ++i)
  {
    const double* in = inputs ? inputs[i] : nullptr;
    double* out = outputs[i];
    if (in && out && in != out)
      std::memmove(out, in, n * sizeof(double));
  }
  for (size_t i = std::min(nIn, nOut); i < nOut; ++i)
    if (outputs[i])
      std::fill(outputs[i], outputs[i] + n, 0.0);
}

void IPluginBase::PassThroughPiece(double** inputs, double** outputs, int32_t frames)
{
  LatencyDelayLine* line = mDelayLine.get();
  if (mLatency == 0 || !line || line->length <= 0)
  {
    IPluginBase::ProcessBlock(inputs, outputs, frames);
    return;
  }
  if (frames < 1)
    return;

  const int32_t length = line->length;
  if (line->inputChannels <= 0)
  {
    line->writePosition = static_cast<int32_t>(
        (static_cast<int64_t>(line->writePosition) + frames) % length);
    return;
  }

  // Channels that exist on the line, in its buffer and among the records.
  size_t channels = static_cast<size_t>(std::min(line->inputChannels, line->outputChannels));
  channels = std::min({channels, mInputs.size(), mOutputs.size(),
                       line->samples.size() / static_cast<size_t>(length)});
  for (int32_t s = 0; s < frames; ++s)
  {
    for (size_t c = 0; c < channels; ++c)
    {
      const double* in = inputs ? inputs[c] : nullptr;
      double* out = outputs ? outputs[c] : nullptr;
      double& slot =
          line->samples[c * static_cast<size_t>(length) + static_cast<size_t>(line->writePosition)];
      // The input is read before the output is written: they may be one buffer.
      const double x = in ? in[s] : 0.0;
      if (out)
        out[s] = slot;
      slot = x;
    }
    line->writePosition = (line->writePosition + 1) % length;
  }
}

// ---- Block size and latency ----

void IPluginBase::ChangeBlockSize(int32_t frames)
{
  if (frames == mBlockSize)
    return;
  if (frames < 0 || frames > kMaxBlockSize)
    return;
  ResizeScratch(mInputs, static_cast<size_t>(frames));
  ResizeScratch(mOutputs, static_cast<size_t>(frames));
  mBlockSize = frames;
}

void IPluginBase::ClearScratchBuffers()
{
  ClearScratch(mInputs);
  ClearScratch(mOutputs);
}

void IPluginBase::ChangeLatency(int32_t samples)
{
  mLatency = samples;
  if (LatencyDelayLine* line = mDelayLine.get())
  {
    line->length = std::max(samples, 0);
    line->samples.assign(static_cast<size_t>(std::max(line->inputChannels, 0)) *
                             static_cast<size_t>(line->length),
                         0.0);
    line->writePosition = 0;
  }
}

void IPluginBase::CreateLatencyDelayLine(int32_t inputChannels, int32_t outputChannels)
{
  mDelayLine = std::make_unique<LatencyDelayLine>();
  mDelayLine->inputChannels = std::max(inputChannels, 0);
  mDelayLine->outputChannels = std::max(outputChannels, 0);
  ChangeLatency(mLatency);
}
