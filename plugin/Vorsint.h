#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/IPluginVST.h"
#include "plugin/ParamSpec.h"
#include "plugin/analysis/AnalysisFeeds.h"
#include "plugin/dynamics/GainKernel.h"
#include "plugin/dynamics/SimpleComp.h"
#include "plugin/editor/VorsintEditor.h"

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
  VorsintEditor& Editor() { return editor; }
  AnalysisFeeds& Feeds() { return feeds; }

private:
  // Capacity for blocks of up to max(frames, 8192) samples, the first `frames` of it in
  // memory; outside the process call.
  void ReserveBlockBuffers(int32_t frames);
  // The four copies' length, frames < 0 counting as 0.
  void SizeBlockBuffers(int32_t frames);

  dynamics::SimpleComp compressor;
  dynamics::MixKernel mixKernel = dynamics::BestMixKernel();
  double makeupGainDb = 0.0;  // the Gain the make-up factor was computed for
  double makeup = 1.0;
  // What the editor's displays show of the audio and of the curve; the editor reads it.
  AnalysisFeeds feeds;
  VorsintEditor editor;
  // Copies of the current block's input (before compression) and output.
  std::vector<double> preLeft, preRight, postLeft, postRight;
  // The input's peaks between the level history's point ends within the block.
  std::array<double, LevelHistory::kMaxCuts + 1> pointPeaksLeft{}, pointPeaksRight{};
  int32_t lastBlockSize = 1024;  // frames of the latest process call
};
