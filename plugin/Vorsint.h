#pragma once

#include <cstdint>
#include <vector>

#include "core/IPluginVST.h"
#include "plugin/ParamSpec.h"
#include "plugin/dynamics/BlockStatistics.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/SimpleComp.h"
#include "plugin/editor/VorsintEditor.h"
#include "plugin/analysis/LevelHistory.h"

// The product: a stereo feed-forward compressor with make-up gain on the compressed path and
// a dry/wet mix, as a VST 2 plug-in, with an editor that shows levels and analyses of the
// running audio.
class Vorsint : public IPluginVST
{
public:
  explicit Vorsint(audioMasterCallback hostCallback);
  ~Vorsint() override;

  void ResetProcessing() override;
  void ApplyParamChange(int32_t index) override;
  void ProcessBlock(double** inputs, double** outputs, int32_t frames) override;
  void HandleEditorOpen() override;
  void HandleEditorClose() override;

  // Read-only views for tests.
  const dynamics::SimpleComp& Compressor() const { return compressor; }
  const std::vector<double>& PreLeft() const { return preLeft; }
  const std::vector<double>& PreRight() const { return preRight; }
  const std::vector<double>& PostLeft() const { return postLeft; }
  const std::vector<double>& PostRight() const { return postRight; }
  int32_t LastBlockSize() const { return lastBlockSize; }
  bool BlockSizeChanged() const { return blockSizeChanged; }
  VorsintEditor& Editor() { return editor; }

private:
  // The per-block analysis: from the input copy's statistics (taken while it was copied; zero
  // for an empty block) and the block copies, what each shown view and the meter take of the
  // block, then a pending change of the block copies' length. At the end of every process
  // call, on the audio thread; it allocates nothing.
  void FeedViews(int32_t frames, const double* inLeft, const double* inRight, const double* outLeft,
                 const double* outRight, const dynamics::BlockStatistics& left,
                 const dynamics::BlockStatistics& right);
  // Capacity for blocks of up to max(frames, 8192) samples; outside the process call.
  void ReserveBlockBuffers(int32_t frames);
  // The four copies' length, frames < 0 counting as 0.
  void SizeBlockBuffers(int32_t frames);

  dynamics::SimpleComp compressor;
  dynamics::MixKernel mixKernel = dynamics::BestMixKernel();
  double makeupGainDb = 0.0;  // the Gain the make-up factor was computed for
  double makeup = 1.0;
  VorsintEditor editor;
  // The input's level for both Loudness views, recorded once whether they are shown or not
  // and whether the editor is open or not (each view drains a stream of its own).
  LevelHistory levels{VorsintEditor::kPanels};
  // Copies of the current block's input (before compression) and output.
  std::vector<double> preLeft, preRight, postLeft, postRight;
  int32_t lastBlockSize = 1024;
  bool blockSizeChanged = false;
};
