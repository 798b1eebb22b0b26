#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handover/FeedStorage.h"
#include "platform/handover/TripleBuffer.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/analysis/ProcessedBlock.h"

// The points of one recorded block: y in editor pixels, and where along the block each lies.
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
  std::vector<double> y;
  std::vector<int32_t> frames;  // the frame of each point of a decimated block
  int32_t Frame(int32_t i) const
  {
    return blockLength > kCapacity ? frames[static_cast<size_t>(i)] : i;
  }
  // Point i's place along the block: 0 for the first frame, 1 for the last.
  double Along(int32_t i) const { return static_cast<double>(Frame(i)) / (blockLength - 1); }
};

// The Waveform's audio side: a block's samples (one channel, or the mean of two) as points
// on the plot, published as the latest snapshot. The view's settings choose the source and
// the channel, and hold the curve.
//
// Storage: the hand-over's three snapshots exist while the editor is open, and while a held
// block is kept over a closing (Stop leaves a held block live). They are made and released on
// the editor's thread without the instance lock (Prepare, Release) and swapped in and out
// under it (Start, Stop), so a closed editor keeps no point storage but a held block, and a
// block never meets half-made storage.
//
// Threads: Feed and AnalyseBlock run on the audio thread, Take on the editor's; the audio
// thread never waits and allocates nothing. A feed without live storage ignores blocks and
// has nothing to take. The placement is set once, when the editor is built, before any
// block.
class WaveformFeed
{
public:
  WaveformFeed();
  ~WaveformFeed();

  // Where the points lie: +1 at y = middle - halfHeight, -1 at middle + halfHeight.
  void Place(double middle, double halfHeight);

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
  // held as they say; or the block of channel a, or the mean of a and b when b is given. A
  // holding feed keeps the block it published last, unless it has published none since it
  // opened. Blocks of fewer than three frames are left out: the curve needs three points.
  void Feed(const ProcessedBlock& block);
  void AnalyseBlock(const double* a, const double* b, int32_t blockLength, bool holding);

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

  void Record(WaveformPoints& out, const double* a, const double* b, int32_t blockLength) const;
  void Decimate(WaveformPoints& out, const double* a, const double* b, int32_t blockLength) const;

  double middle = 0.0, halfHeight = 1.0;
  FeedSettings settings;
  FeedStorage<Storage> storage;
};
