#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/FeedStorage.h"
#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The sample pairs of one analysed block that the Scope draws as discs, in signal units.
struct ScopePairs
{
  int32_t count = 0;
  std::vector<double> lr;  // pair k's left sample at 2k, its right sample at 2k + 1
  double Left(int32_t k) const { return lr[2 * static_cast<size_t>(k)]; }
  double Right(int32_t k) const { return lr[2 * static_cast<size_t>(k) + 1]; }
};

// The Scope's audio side: every third sample pair of a block, from the first, is kept for a
// disc, and the block's pairs are published as the latest snapshot; where each disc lies is
// drawing's business. The view's settings choose the source (the channel pair is always both
// channels).
//
// Storage: the hand-over's three snapshots exist while the editor is open. They are made and
// released on the editor's thread without the instance lock (Prepare, Release) and swapped in
// and out under it (Start, Stop), so a closed editor keeps no storage of pairs and a block
// never meets half-made storage.
//
// Threads: Feed runs on the audio thread, HasFresh and Take on the editor's; the audio thread
// never waits and allocates nothing. A feed without live storage ignores blocks and has
// nothing to take.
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

  // ---- the storage's lifecycle (see above); each step changes nothing when it has nothing to do
  void Prepare();
  void Start() { pairs.Install(); }
  void Stop() { pairs.Withdraw(); }
  void Release() { pairs.Release(); }
  bool IsOpen() const { return pairs.Live() != nullptr; }

  // ---- audio thread: one processed block, of the source the settings choose.
  void Feed(const ProcessedBlock& block);

  // ---- editor thread: whether pairs wait to be taken, and the newest of them (nullptr when
  // nothing was published since the last take). They stay valid while the storage is live.
  FeedSettings& Settings() { return settings; }
  bool HasFresh() const;
  const ScopePairs* Take();

private:
  FeedSettings settings;
  FeedStorage<TripleBuffer<ScopePairs>> pairs;
};
