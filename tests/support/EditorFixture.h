#pragma once

// A Vorsint instance with its editor built headless (as if its window were open), driven
// block by block and tick by tick, with a host that records the edit calls it receives.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/VorsintEditor.h"
#include "plugin/editor/views/shared/VisualizerBase.h"
#include "tests/support/EditorPlaces.h"

namespace editor_test
{

// One call of the host callback that concerns parameter edits.
struct HostCall
{
  int32_t opcode;
  int32_t index;
  float value;
};

inline std::vector<HostCall>& RecordedCalls()
{
  static std::vector<HostCall> calls;
  return calls;
}

inline intptr_t RecordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
  if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
      opcode == audioMasterEndEdit)
    RecordedCalls().push_back({opcode, index, opt});
  return 0;
}

// Opens and resumes an instance through its record as a host does, and marks its editor
// open (drawing-only analysis runs).
inline void OpenAsHostWould(Vorsint& plug, float sampleRate, int32_t blockSize)
{
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
  effect->dispatcher(effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  plug.HandleEditorOpen();
}

using editor_places::View;
using editor_places::kKnee;
using editor_places::kLoudness;
using editor_places::kSpectrum;
using editor_places::kScope;
using editor_places::kWaveform;

class EditorFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    RecordedCalls().clear();
    plug = std::make_unique<Vorsint>(&RecordingHost);
    graphics = plug->GetGUI();
    ASSERT_NE(graphics, nullptr);
    editor().SetOpen(true);
  }

  VorsintEditor& editor() { return plug->Editor(); }

  // Shows one view of a panel and hides the others, as the panel's view menu does.
  void ShowView(int panel, View view)
  {
    const auto views = editor().PanelViews(panel);
    for (size_t i = 0; i < views.size(); ++i)
      views[i]->SetHidden(static_cast<int>(i) != view);
  }

  // One process call with the given channels (the right one defaults to the left).
  void Process(const std::vector<double>& left, const std::vector<double>& right)
  {
    std::vector<double> inL = left, inR = right, outL(left.size()), outR(left.size());
    double* ins[2] = {inL.data(), inR.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug->ProcessBlock(ins, outs, static_cast<int32_t>(left.size()));
  }
  void ProcessConstant(double left, double right, int32_t frames)
  {
    Process(std::vector<double>(static_cast<size_t>(frames), left),
            std::vector<double>(static_cast<size_t>(frames), right));
  }

  // One redraw tick standing for the given number of frames; true when something was drawn.
  bool Tick(int frames = 1)
  {
    IRECT area;
    return graphics->Tick(&area, frames);
  }

  // Saves the editor's bitmap next to the test program, for a person to look at.
  void SavePng(const std::string& name) { graphics->WritePng((OutputDir() + "/" + name).c_str()); }
  static std::string OutputDir()
  {
#ifdef VORSINT_TEST_OUTPUT_DIR
    return VORSINT_TEST_OUTPUT_DIR;
#else
    return ".";
#endif
  }

  // The premultiplied pixel at (x, y) as 0xRRGGBB.
  uint32_t Rgb(int x, int y) const { return graphics->PixelAt(x, y) & 0xffffffu; }

  std::unique_ptr<Vorsint> plug;
  IGraphics* graphics = nullptr;
};

}  // namespace editor_test
