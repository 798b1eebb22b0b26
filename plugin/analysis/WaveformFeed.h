#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/FeedStorage.h"
#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The points of one recorded block, in signal units: each one's value (a sample of the chosen
// channel, or the mean of both) and where along the block it lies.
struct WaveformPoints
{
  // Blocks up to this many frames are recorded sample by sample, and the curve runs through
  // every sample (about a dozen per pixel column). A longer block is decimated: each of
  // kCapacity / 2 equal stretches gives its lowest and its highest sample, in time order, so
  // that the curve still spans the whole block and keeps its peaks, and drawing does a
  // bounded amount of work whatever the block length.
  static constexpr int32_t kCapacity = 4096;

  int32_t count = 0;
  int32_t blockLength = 0;  // frames of the block
  std::vector<double> values;
  std::vector<int32_t> frames;  // the frame of each point of a decimated block
  int32_t Frame(int32_t i) const
  {
    return blockLength > kCapacity ? frames[static_cast<size_t>(i)] : i;
  }
  // Point i's place along the block: 0 for the first frame, 1 for the last.
  double Along(int32_t i) const { return static_cast<double>(Frame(i)) / (blockLength - 1); }
};

// The Waveform's audio side: a block's samples (one channel, or the mean of two) as the
// points of a curve, published as the latest snapshot; where each point lies is drawing's
// business. The view's settings choose the source and the channel, and hold the curve.
//
// Storage: the hand-over's three snapshots exist while the editor is open, and while a held
// block is kept over a closing (Stop leaves a held block live). They are made and released on
// the editor's thread without the instance lock (Prepare, Release) and swapped in and out
// under it (Start, Stop), so a closed editor keeps no point storage but a held block, and a
// block never meets half-made storage.
//
// Threads: Feed runs on the audio thread, Take on the editor's; the audio thread never waits
// and allocates nothing. A feed without live storage ignores blocks and has nothing to take.
class WaveformFeed
{
public:
  WaveformFeed();
  ~WaveformFeed();

  // ---- the storage's lifecycle (see above); each step changes nothing when it has nothing to do
  void Prepare();
  void Start();
  void Stop();
  void Release();
  bool IsOpen() const { return storage.Live() != nullptr; }
  // Under the instance lock: a block was published since the storage went live, which a
  // holding feed keeps.
  bool HasBlock() const { return IsOpen() && storage.Live()->published; }

  // ---- audio thread: one processed block, of the source and channel the settings choose,
  // held as they say. A holding feed keeps the block it published last, unless it has
  // published none since it opened. Blocks of fewer than three frames are left out: the
  // curve needs three points.
  void Feed(const ProcessedBlock& block);

  // ---- editor thread: the newest points (nullptr when nothing was published since the
  // last take). They stay valid while the storage is live.
  FeedSettings& Settings() { return settings; }
  const WaveformPoints* Take();

private:
  struct Storage
  {
    explicit Storage(const WaveformPoints& prototype) : points(prototype) {}
    TripleBuffer<WaveformPoints> points;
    bool published = false;  // audio thread
  };

  // The block of channel a, or the mean of a and b when b is given.
  static void Record(WaveformPoints& out, const double* a, const double* b, int32_t blockLength);
  static void Decimate(WaveformPoints& out, const double* a, const double* b, int32_t blockLength);

  FeedSettings settings;
  FeedStorage<Storage> storage;
};
