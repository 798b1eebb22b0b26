#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/FeedStorage.h"
#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// Where the Scope's cloud lies, in editor pixels: a sample pair of length 1 lies 0.9 minSide
// from the centre, and the outer circle of the grid, which also bounds the discs, has the
// radius gridRadius.
struct ScopePlacement
{
  double centreX = 0.0, centreY = 0.0;
  double minSide = 0.0;
  double gridRadius = 0.0;
};

// The discs of one analysed block, centres in editor pixels.
struct ScopeDiscs
{
  int32_t count = 0;
  std::vector<double> xy;  // disc k's centre at 2k, 2k + 1
  double X(int32_t k) const { return xy[2 * static_cast<size_t>(k)]; }
  double Y(int32_t k) const { return xy[2 * static_cast<size_t>(k) + 1]; }
};

// The Scope's audio side: every third sample pair of a block, from the first, becomes a disc
// centre, and the block's discs are published as the latest snapshot. The view's settings
// choose the source (the channel pair is always both channels).
//
// Storage: the hand-over's three snapshots exist while the editor is open. They are made and
// released on the editor's thread without the instance lock (Prepare, Release) and swapped in
// and out under it (Start, Stop), so a closed editor keeps no disc storage and a block never
// meets half-made storage.
//
// Threads: Feed and AnalyseBlock run on the audio thread, HasFresh and Take on the editor's;
// the audio thread never waits and allocates nothing. A feed without live storage ignores
// blocks and has nothing to take. The placement is set once, when the editor is built,
// before any block.
class ScopeFeed
{
public:
  // Blocks up to this many frames give a disc for every third pair; the discs of a longer
  // block are spread evenly over all of it (decimated), so the cloud still shows the whole
  // block.
  static constexpr int32_t kFullBlock = 8192;
  static constexpr int32_t kMaxDiscs = kFullBlock / 3;

  ScopeFeed();
  ~ScopeFeed();

  // Where the discs lie: the view's geometry.
  void Place(const ScopePlacement& where) { placement = where; }

  // ---- the storage's lifecycle (see above); each step changes nothing when it has nothing to do
  void Prepare();
  void Start() { discs.Install(); }
  void Stop() { discs.Withdraw(); }
  void Release() { discs.Release(); }
  bool IsOpen() const { return discs.Live() != nullptr; }

  // ---- audio thread: one processed block, of the source the settings choose; or one channel
  // pair of a block.
  void Feed(const ProcessedBlock& block);
  void AnalyseBlock(const double* left, const double* right, int32_t blockLength);

  // ---- editor thread: whether discs wait to be taken, and the newest of them (nullptr when
  // nothing was published since the last take). The discs stay valid while the storage is
  // live.
  FeedSettings& Settings() { return settings; }
  bool HasFresh() const;
  const ScopeDiscs* Take();

private:
  ScopePlacement placement;
  FeedSettings settings;
  FeedStorage<TripleBuffer<ScopeDiscs>> discs;
};
