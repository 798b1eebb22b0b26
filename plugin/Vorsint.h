#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/IPluginVST.h"
#include "plugin/ParamSpec.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/SimpleComp.h"

class EditableTextBox;
class IKnobMultiControl;
struct ParamLink;

// The product: a stereo feed-forward compressor with make-up gain on the compressed path and
// a dry/wet mix, as a VST 2 plug-in.
class Vorsint : public IPluginVST
{
public:
  explicit Vorsint(audioMasterCallback hostCallback);
  ~Vorsint() override;

  void ResetProcessing() override;
  void ApplyParamChange(int32_t index) override;
  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override;

  // Read-only views for tests and the analysis.
  const dynamics::SimpleComp& Compressor() const { return compressor; }
  const std::vector<double>& PreLeft() const { return preLeft; }
  const std::vector<double>& PreRight() const { return preRight; }
  const std::vector<double>& PostLeft() const { return postLeft; }
  const std::vector<double>& PostRight() const { return postRight; }
  int32_t LastBlockSize() const { return lastBlockSize; }
  bool BlockSizeChanged() const { return blockSizeChanged; }

  // The editor's knob section: knobs by parameter index; value boxes and links in the
  // definition order (Threshold, Ratio, Attack, Release, Gain, DryWet).
  const std::array<IKnobMultiControl*, kParamCount>& Knobs() const { return knobs; }
  const std::array<EditableTextBox*, kParamCount>& ValueBoxes() const { return valueBoxes; }
  const std::array<std::unique_ptr<ParamLink>, kParamCount>& ParamLinks() const { return paramLinks; }

private:
  // The per-block hand-over of the block copies to the analysis views.
  void FeedViews(int32_t frames, const double* inLeft, const double* inRight,
                 const double* outLeft, const double* outRight);
  // Capacity for blocks of up to max(frames, 8192) samples; outside the process call.
  void ReserveBlockBuffers(int32_t frames);
  // The four copies' length, frames < 0 counting as 0.
  void SizeBlockBuffers(int32_t frames);

  dynamics::SimpleComp compressor;
  dynamics::MixKernel mixKernel = dynamics::BestMixKernel();
  // Controls belong to the graphics; these are plain pointers to the ones the hook refreshes
  // and the editing controls use. The links live as long as the plug-in.
  std::array<IKnobMultiControl*, kParamCount> knobs{};
  std::array<EditableTextBox*, kParamCount> valueBoxes{};
  std::array<std::unique_ptr<ParamLink>, kParamCount> paramLinks;
  // Copies of the current block's input (before compression) and output.
  std::vector<double> preLeft, preRight, postLeft, postRight;
  int32_t lastBlockSize = 1024;
  bool blockSizeChanged = false;
};
