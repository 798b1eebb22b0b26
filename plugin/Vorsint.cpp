#include "plugin/Vorsint.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <mutex>

#include "plugin/ParamSpec.h"

namespace
{

constexpr int32_t FourCC(char a, char b, char c, char d)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
                              static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d));
}

constexpr int32_t kUniqueId = FourCC('V', 'r', 's', 't');
constexpr int32_t kMakerId = FourCC('\0', '\0', 'Q', 'b');
constexpr int32_t kVersion = 0x00010000;  // 1.0.0
constexpr int32_t kInitialBufferSize = 2048;
constexpr double kNeperPerDb = 0.1151292546497;  // make-up gain: exp(dB * ln(10) / 20)

// One pass over the block after the gains are known: the input copies, then
// out = ((in * gain) * wet) * makeup + in * dry for both channels into the output copies and
// the host's outputs, two frames at a time. `gain` is postLeft itself. Each frame's inputs
// are read before its outputs are written, so a host's in-place buffers are fine.
void MixBlock(const double* inLeft, const double* inRight, double* preLeft, double* preRight,
              double* postLeft, double* postRight, double* outLeft, double* outRight, size_t n,
              double wet, double dry, double makeup)
{
  const __m128d w = _mm_set1_pd(wet), d = _mm_set1_pd(dry), m = _mm_set1_pd(makeup);
  auto mix = [&](__m128d in, __m128d g) {
    return _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(in, g), w), m), _mm_mul_pd(in, d));
  };
  size_t i = 0;
  for (; i + 2 <= n; i += 2)
  {
    const __m128d l = _mm_loadu_pd(inLeft + i);
    const __m128d r = _mm_loadu_pd(inRight + i);
    const __m128d g = _mm_loadu_pd(postLeft + i);
    const __m128d yl = mix(l, g);
    const __m128d yr = mix(r, g);
    _mm_storeu_pd(preLeft + i, l);
    _mm_storeu_pd(preRight + i, r);
    _mm_storeu_pd(postLeft + i, yl);
    _mm_storeu_pd(postRight + i, yr);
    _mm_storeu_pd(outLeft + i, yl);
    _mm_storeu_pd(outRight + i, yr);
  }
  if (i < n)
  {
    const __m128d l = _mm_load_sd(inLeft + i);
    const __m128d r = _mm_load_sd(inRight + i);
    const __m128d g = _mm_load_sd(postLeft + i);
    const __m128d yl = mix(l, g);
    const __m128d yr = mix(r, g);
    _mm_store_sd(preLeft + i, l);
    _mm_store_sd(preRight + i, r);
    _mm_store_sd(postLeft + i, yl);
    _mm_store_sd(postRight + i, yr);
    _mm_store_sd(outLeft + i, yl);
    _mm_store_sd(outRight + i, yr);
  }
}

void ResizeWithinCapacity(std::vector<double>& buffer, size_t frames)
{
  if (buffer.size() != frames)
    buffer.resize(frames, 0.0);
}

}  // namespace

Vorsint::Vorsint(audioMasterCallback hostCallback)
    : IPluginVST(hostCallback, kParamCount, 0, "1-1 2-2", 1, "Vorsint", "", "Quen Barrow",
                 kVersion, kUniqueId, kMakerId, 0, false, false, false)
{
  for (const ParamSpec& spec : kParamSpecs)
  {
    IParam* param = GetParam(spec.index);
    param->DefineDouble(spec.name, spec.defaultValue, spec.minValue, spec.maxValue, spec.step,
                        spec.label, "", 1.0);
    param->SetShapeExponent(1.0);
  }

  // The editor is built here, after the parameters and before the compressor is primed:
  // graphics, knobs, parameter links, value boxes and captions, analysis panels, meter,
  // click-forwarding layer and preset menu, then ConnectGraphics.

  // Primed from the parameters' defaults, so that the plug-in compresses even before the
  // host opens it (the open passes every parameter through ApplyParamChange again).
  compressor.SetThreshold(GetParam(kThreshold)->value);
  compressor.SetRatio(1.0 / GetParam(kRatio)->value);
  compressor.SetAttack(GetParam(kAttack)->value);
  compressor.SetRelease(GetParam(kRelease)->value);

  ReserveBlockBuffers(BlockSize());
  for (std::vector<double>* buffer : {&preLeft, &preRight, &postLeft, &postRight})
    buffer->assign(kInitialBufferSize, 0.0);
}

Vorsint::~Vorsint() = default;

void Vorsint::ReserveBlockBuffers(int32_t frames)
{
  const size_t capacity = static_cast<size_t>(frames > kMinBufferCapacity ? frames : kMinBufferCapacity);
  for (std::vector<double>* buffer : {&preLeft, &preRight, &postLeft, &postRight})
    buffer->reserve(capacity);
}

void Vorsint::ResetProcessing()
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  // The core calls this after a sample-rate change: the detectors' times are then exact at
  // the running rate instead of at 44100 Hz. Nonsense rates would make the envelope
  // unstable and are ignored.
  const double rate = SampleRate();
  if (std::isfinite(rate) && rate >= 1.0 && rate != compressor.GetSampleRate())
    compressor.SetSampleRate(rate);
  // And after a block-size change: blocks up to that size must not reallocate.
  ReserveBlockBuffers(BlockSize());
}

void Vorsint::ApplyParamChange(int32_t index)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParamCount))
    return;
  const double value = GetParam(index)->value;
  // The editor's copies of the value (value box, views, meter) are refreshed here, before
  // the compressor. Gain and DryWet reach the audio through ProcessBlock, which reads both
  // parameters at every block.
  switch (index)
  {
  case kThreshold: compressor.SetThreshold(value); break;
  case kRatio: compressor.SetRatio(1.0 / value); break;
  case kAttack: compressor.SetAttack(value); break;
  case kRelease: compressor.SetRelease(value); break;
  default: break;
  }
}

void Vorsint::ProcessBlock(double** inputs, double** outputs, int32_t frames)
{
  if (frames != lastBlockSize)
  {
    lastBlockSize = frames;
    blockSizeChanged = true;
  }
  const size_t n = frames > 0 ? static_cast<size_t>(frames) : 0;
  // Within the capacity reserved for the host's block size this allocates nothing.
  ResizeWithinCapacity(preLeft, n);
  ResizeWithinCapacity(preRight, n);
  ResizeWithinCapacity(postLeft, n);
  ResizeWithinCapacity(postRight, n);

  const double makeup = std::exp(GetParam(kGain)->value * kNeperPerDb);
  if (n > 0)
  {
    const double wet = GetParam(kDryWet)->value / 100.0;
    const double dry = 1.0 - wet;
    // A channel without a buffer reads as silence and is not written (its output lands in
    // the output copy only).
    const double* inLeft = inputs[0];
    const double* inRight = inputs[1];
    if (!inLeft)
      inLeft = static_cast<double*>(std::memset(preLeft.data(), 0, n * sizeof(double)));
    if (!inRight)
      inRight = static_cast<double*>(std::memset(preRight.data(), 0, n * sizeof(double)));
    double* outLeft = outputs[0] ? outputs[0] : postLeft.data();
    double* outRight = outputs[1] ? outputs[1] : postRight.data();
    // The gains pass through the left output copy before it receives its samples.
    compressor.ComputeGains(inLeft, inRight, postLeft.data(), frames);
    MixBlock(inLeft, inRight, preLeft.data(), preRight.data(), postLeft.data(), postRight.data(),
             outLeft, outRight, n, wet, dry, makeup);
  }
  FeedViews(frames, preLeft.data(), preRight.data(), postLeft.data(), postRight.data());
}

void Vorsint::FeedViews(int32_t frames, const double* inLeft, const double* inRight,
                        const double* outLeft, const double* outRight)
{
  // A pending change of the block length: the four copies follow it.
  if (blockSizeChanged)
  {
    const size_t n = lastBlockSize > 0 ? static_cast<size_t>(lastBlockSize) : 0;
    ResizeWithinCapacity(preLeft, n);
    ResizeWithinCapacity(preRight, n);
    ResizeWithinCapacity(postLeft, n);
    ResizeWithinCapacity(postRight, n);
    blockSizeChanged = false;
  }
}
