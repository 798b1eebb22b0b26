#pragma once

#include <cstdint>
#include <vector>

#include "plugin/analysis/LevelHistory.h"

// The history a Loudness view draws: the last LevelHistory::kPoints points drained from its
// stream, newest first, and their level values (LoudnessLevel) in the channel mode chosen (so
// a new choice applies to the points recorded before it). It starts as that many points of
// silence. Points the stream gave up before they were drained (a reader that fell behind)
// stand in as copies of the point that followed them, so the time axis stays right.
//
// Kept while the editor is closed: it is what the view shows again on opening. Editor thread.
class LoudnessHistory
{
public:
  LoudnessHistory();

  void Connect(LevelHistory::Stream* source) { stream = source; }
  // Drains the stream and brings the values to `channelMode`; false when nothing changed.
  bool Update(int32_t channelMode);

  // LevelHistory::kPoints level values, newest first.
  const std::vector<double>& Values() const { return values; }
  // One past the running number of the newest point, the starting silence counted.
  uint64_t End() const { return end; }

private:
  int32_t Drain();

  LevelHistory::Stream* stream = nullptr;
  std::vector<LevelHistory::Peaks> points;  // newest first
  std::vector<double> values;               // newest first, in `mode`
  uint64_t end = LevelHistory::kPoints;
  int32_t mode = -1;
};
