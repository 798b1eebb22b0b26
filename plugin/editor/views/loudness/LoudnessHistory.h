#pragma once

#include <cstdint>
#include <vector>

#include "plugin/analysis/LevelHistory.h"

// The history a Loudness view draws: the level values (LoudnessLevel) of the last
// LevelHistory::kPoints points drained from its stream, newest first, each in the channel
// mode that stood when it was drained. A new choice thus applies from the next point on and
// leaves what was recorded before it as it was drawn. The history starts as that many points
// of silence. Points the stream gave up before they were drained (a reader that fell behind)
// stand in as copies of the point that followed them, so the time axis stays right.
//
// Kept while the editor is closed: it is what the view shows again on opening. Editor thread.
class LoudnessHistory
{
public:
  LoudnessHistory();

  void Connect(LevelHistory::Stream* source) { stream = source; }
  // Drains the stream, each new point drawn in `channelMode`; false when nothing arrived.
  bool Update(int32_t channelMode);

  // LevelHistory::kPoints level values, newest first.
  const std::vector<double>& Values() const { return values; }
  // One past the running number of the newest point, the starting silence counted.
  uint64_t End() const { return end; }

private:
  LevelHistory::Stream* stream = nullptr;
  std::vector<double> values;  // newest first
  uint64_t end = LevelHistory::kPoints;
};
