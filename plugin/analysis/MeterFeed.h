#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/CurveParams.h"
#include "plugin/analysis/ProcessedBlock.h"

// What the meter's feed hands drawing at each block: per channel the largest sample, the sum
// of squares and the sample count of the current generation. Within a generation the sums
// only grow; a new generation starts once drawing took a snapshot, or after a pause.
struct MeterSums
{
  uint32_t generation = 0;
  bool restart = false;  // the generation follows a pause: drawing forgets what it holds
  int64_t frames = 0;
  std::array<double, 2> sumSquares{};
  std::array<double, 2> peak{};
};

// The meter's audio side, which runs whether or not the editor is open: each block's input
// statistics summed for the bars while the meter is drawn, and the read-outs' held maxima,
// which follow every block so that no peak is missed while nothing is drawn.
//
// The sums: each block publishes the sums of its generation through a TripleBuffer, so the
// audio thread never waits. A publish that drawing has not yet taken is replaced by the next
// one, which holds its sums too; once drawing took one (nothing fresh is left), the feed
// starts a new generation. Drawing counts only what a snapshot of the generation it holds
// adds (the meter's MeterLevels), so a block is counted once even when drawing takes a
// snapshot between the feed's look and its publish. The statistics pass infinite samples
// over; sums that overflow are passed over too, so that the RMS never stands at infinity.
//
// The holds: the meter's settings count each click on a read-out (odd: holding). The feed
// starts a maximum afresh from the floor whenever the count moved, raises it with every
// block while holding, and publishes it with the count it belongs to; drawing reads the
// floor until the feed has caught up with a new count.
//
// Threads: Feed runs on the audio thread; the settings, Take and the maxima's reading on the
// editor's. The gain reduction follows the curve record (CurveParams). Nothing allocates
// after construction.
class MeterFeed
{
public:
  enum Readout
  {
    kPeakReadout = 0,
    kReductionReadout = 1
  };
  static constexpr double kFloorDb = -40.0;  // the level scale's bottom
  static constexpr std::array<double, 2> kReadoutFloorDb{kFloorDb, 0.0};

  // What the meter tells its feed: the clicks on each read-out (odd: holding).
  struct Settings
  {
    std::array<std::atomic<uint32_t>, 2> holdSwitches{};
    void SwitchHold(Readout r) { holdSwitches[r].fetch_add(1, std::memory_order_release); }
    uint32_t Switches(Readout r) const { return holdSwitches[r].load(std::memory_order_acquire); }
    bool Holding(Readout r) const { return (Switches(r) & 1u) != 0; }
  };

  explicit MeterFeed(const CurveParams& curve);
  MeterFeed(const MeterFeed&) = delete;
  MeterFeed& operator=(const MeterFeed&) = delete;

  // The mean of two channels' levels, finite for any two finite levels.
  static double MeanOf(double a, double b) { return a * 0.5 + b * 0.5; }

  // ---- audio thread: one block; while the meter is not drawn (the editor closed) only the
  // maxima follow it, and what drawing has not taken of the sums is dropped: the first
  // block fed afterwards makes drawing start afresh, as a meter just opened.
  void Feed(const ProcessedBlock& block, bool drawn);

  // ---- editor thread
  void SwitchHold(Readout readout) { settings.SwitchHold(readout); }
  bool Holding(Readout readout) const { return settings.Holding(readout); }
  // The held maximum: the floor until a block came since the hold was switched on.
  double MaximumDb(Readout readout) const;
  // The newest sums, or null when nothing was published since the last take.
  const MeterSums* Take() { return published.Take() ? &published.Front() : nullptr; }
  // The gain reduction the curve gives a peak level, dry/wet mix included (any thread).
  double ReductionDb(double peakDb) const;

private:
  void FeedSums(const ProcessedBlock& block);
  void Pause();
  void FeedMaxima(const ProcessedBlock& block);

  const CurveParams& curve;
  Settings settings;

  // ---- audio thread
  MeterSums sums;
  bool paused = true;
  std::array<uint32_t, 2> maximumSwitches{};
  std::array<double, 2> maximum{kFloorDb, 0.0};
  TripleBuffer<MeterSums> published;
  // Published maxima, each with the count of switches it belongs to (stored after it).
  std::array<std::atomic<double>, 2> publishedMaximum{kFloorDb, 0.0};
  std::array<std::atomic<uint32_t>, 2> publishedSwitches{};
};
