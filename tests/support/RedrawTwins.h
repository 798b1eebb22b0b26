#pragma once

// What a frame that repaints only what moved shows must be what a full repaint shows. The
// redraw tests check it on twins: two instances given the same audio, edits and ticks, one
// drawing its frames as the editor does, the other told to repaint everything first.

#include <cstdint>
#include <memory>

#include "platform/graphics/IGraphics.h"
#include "tests/support/EditorFixture.h"

namespace editor_test
{

// An instance opened and resumed as a host does it, its editor open headless.
inline std::unique_ptr<Vorsint> MakeOpenInstance(float sampleRate = 44100.0f,
                                                 int32_t blockSize = 512)
{
  auto plug = std::make_unique<Vorsint>(&RecordingHost);
  OpenAsHostWould(*plug, sampleRate, blockSize);
  plug->Editor().SetOpen(true);
  return plug;
}

// One of the twins: an open instance and its graphics.
struct Twin
{
  explicit Twin(float sampleRate = 44100.0f)
      : plug(MakeOpenInstance(sampleRate)), graphics(plug->GetGUI())
  {}
  std::unique_ptr<Vorsint> plug;
  IGraphics* graphics;
};

// Hides every view of both panels, so that only the meter and the menus move.
inline void HideAllViews(Vorsint& plug)
{
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
    for (IControl* view : plug.Editor().PanelViews(panel))
      view->SetHidden(true);
}

// One tick of each twin; the full one repaints everything.
inline void TickTwins(IGraphics& partial, IGraphics& full, int frames = 1)
{
  full.SetAllControlsDirty();
  IRECT area;
  partial.Tick(&area, frames);
  full.Tick(&area, frames);
}

// The pixels of `area` in which two pictures differ, and the first of them.
struct PictureDifference
{
  int count = 0;
  int x = -1, y = -1;
};
inline PictureDifference ComparePictures(const IGraphics& a, const IGraphics& b, const IRECT& area)
{
  PictureDifference d;
  for (int y = area.T; y < area.B; ++y)
    for (int x = area.L; x < area.R; ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y) && d.count++ == 0)
      {
        d.x = x;
        d.y = y;
      }
  return d;
}
inline PictureDifference ComparePictures(const IGraphics& a, const IGraphics& b)
{
  return ComparePictures(a, b, IRECT(0, 0, a.Width(), a.Height()));
}

}  // namespace editor_test
