#include "plugin/Vorsint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/SampleRateRange.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/analysis/ProcessedBlock.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/dynamics/Decibels.h"
#include "plugin/dynamics/SampleRate.h"

namespace
{

constexpr int32_t kUniqueId = VstFourCC('V', 'r', 's', 't');
constexpr int32_t kMakerId = VstFourCC('\0', '\0', 'Q', 'b');
constexpr int32_t kVersion = 0x00010000;  // 1.0.0
constexpr int32_t kInitialBufferSize = 2048;
// The block copies never hold less than this, so that blocks up to it never reallocate even
// before the host announces its block size.
constexpr int32_t kMinBufferCapacity = 8192;

// The host entry refuses the rates the compressor's classes would refuse on their own.
static_assert(kMinSampleRate == dynamics::kMinSampleRate &&
              kMaxSampleRate == dynamics::kMaxSampleRate);

}  // namespace

Vorsint::Vorsint(audioMasterCallback hostCallback)
    : IPluginVST(hostCallback, kParamCount, 0, "1-1 2-2", 1, "Vorsint", "", "Quen Barrow", kVersion,
                 kUniqueId, kMakerId, 0, false, false, false)
{
  for (const ParamSpec& def : kParamSpecs)
  {
    IParam* param = GetParam(def.index);
    param->DefineDouble(def.name, def.defaultValue, def.minValue, def.maxValue, def.step, def.label,
                        "", 1.0);
    param->SetShapeExponent(1.0);
  }

  // Attaching makes the drawing surface and shows every knob its parameter's value; the core
  // owns the graphics from here on.
  ConnectGraphics(editor.Build(this, feeds).release());

  // Primed from the parameters' defaults, so that the plug-in compresses and the displays
  // show its curve even before the host opens it (the open passes every parameter through
  // ApplyParamChange again).
  for (const ParamSpec& def : kParamSpecs)
    ApplyParamChange(def.index);

  ReserveBlockBuffers(BlockSize());
  SizeBlockBuffers(kInitialBufferSize);
  feeds.PrepareForAudio(SampleRate(), std::max(BlockSize(), kMinBufferCapacity));
}

Vorsint::~Vorsint() = default;

// The frames a block may hold are written once here, so that their pages are in memory
// before a block needs them: otherwise the first long block would take their page faults on
// the audio thread.
void Vorsint::ReserveBlockBuffers(int32_t frames)
{
  const size_t capacity = static_cast<size_t>(std::max(frames, kMinBufferCapacity));
  const size_t used = static_cast<size_t>(std::max(frames, 0));
  for (std::vector<double>* buffer : {&preLeft, &preRight, &postLeft, &postRight})
  {
    const size_t size = buffer->size();
    buffer->reserve(capacity);
    if (size < used)
    {
      buffer->resize(used, 0.0);
      buffer->resize(size);
    }
  }
}

// Within the reserved capacity this allocates nothing; new samples are zero.
void Vorsint::SizeBlockBuffers(int32_t frames)
{
  const size_t n = frames > 0 ? static_cast<size_t>(frames) : 0;
  for (std::vector<double>* buffer : {&preLeft, &preRight, &postLeft, &postRight})
    if (buffer->size() != n)
      buffer->resize(n, 0.0);
}

void Vorsint::ResetProcessing()
{
  std::lock_guard<InstanceLock> lock(Mutex());
  // The core calls this after a sample-rate change: the detectors' times are then exact at
  // the running rate instead of at 44100 Hz. Nonsense rates would make the envelope
  // unstable and are ignored.
  const double rate = SampleRate();
  if (std::isfinite(rate) && rate >= 1.0 && rate != compressor.GetSampleRate())
    compressor.SetSampleRate(rate);
  // And after a block-size change: blocks up to that size must not reallocate.
  ReserveBlockBuffers(BlockSize());
  feeds.PrepareForAudio(rate, std::max(BlockSize(), kMinBufferCapacity));
}

// The views' drawing storage is made and released by the editor outside the instance lock,
// which it takes only to hand the feeds' storage over and back: a block never waits for it.
void Vorsint::HandleEditorOpen() { editor.SetOpen(true); }

void Vorsint::HandleEditorClose() { editor.SetOpen(false); }

void Vorsint::ApplyParamChange(int32_t index)
{
  std::lock_guard<InstanceLock> lock(Mutex());
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParamCount))
    return;
  const double value = GetParam(index)->value;
  // The value box's value and the displays' curve first, then the compressor. Gain and DryWet
  // reach the audio through ProcessBlock, which reads both parameters at every block.
  editor.RefreshParam(index, value);
  CurveParams& curve = feeds.Curve();
  switch (index)
  {
  case kThreshold:
    curve.SetThreshold(value);
    compressor.SetThreshold(value);
    break;
  case kRatio:
    curve.SetRatio(value);
    compressor.SetSlope(1.0 / value);
    break;
  case kDryWet: curve.SetMix(value / 100.0); break;
  case kAttack: compressor.SetAttack(value); break;
  case kRelease: compressor.SetRelease(value); break;
  default: break;
  }
}

void Vorsint::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  lastBlockSize = frames;
  // The core never passes more frames than the block size the capacity was reserved for.
  SizeBlockBuffers(frames);
  const int32_t n = static_cast<int32_t>(preLeft.size());

  // The input is copied before any output is written, so in-place buffers are safe. The one
  // pass that copies a channel also measures it for the displays: the block's peak and sum of
  // squares, and its peaks between the places where the level history's points end. A channel
  // without a buffer reads as silence and is not written.
  const dynamics::BlockCuts points = feeds.PointCuts(frames, SampleRate());
  const dynamics::BlockStatistics left = dynamics::CopyAndMeasure(
      inputs ? inputs[0] : nullptr, preLeft.data(), n, points, pointPeaksLeft.data());
  const dynamics::BlockStatistics right = dynamics::CopyAndMeasure(
      inputs ? inputs[1] : nullptr, preRight.data(), n, points, pointPeaksRight.data());
  if (n > 0)
  {
    const double gainDb = GetParam(kGain)->value;
    if (gainDb != makeupGainDb)  // one exp per change of Gain, not per block
    {
      makeupGainDb = gainDb;
      makeup = dynamics::MakeupGain(gainDb);
    }
    const double wet = GetParam(kDryWet)->value / 100.0;
    const double dry = 1.0 - wet;
    // The gains pass through the left output copy, so the right channel is mixed first.
    double* gains = postLeft.data();
    compressor.ComputeGains(preLeft.data(), preRight.data(), gains, n);
    mixKernel(preRight.data(), gains, postRight.data(), n, wet, dry, makeup);
    mixKernel(preLeft.data(), gains, postLeft.data(), n, wet, dry, makeup);
    const size_t bytes = static_cast<size_t>(n) * sizeof(double);
    for (int c = 0; outputs && c < 2; ++c)
      if (outputs[c])
        std::memcpy(outputs[c], c == 0 ? postLeft.data() : postRight.data(), bytes);
  }
  // What the displays take of the block.
  feeds.AnalyseBlock({{preLeft.data(), preRight.data()},
                      {postLeft.data(), postRight.data()},
                      frames,
                      left,
                      right,
                      {points, pointPeaksLeft.data(), pointPeaksRight.data()}},
                     SampleRate());
}
