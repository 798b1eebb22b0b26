#pragma once

#include <atomic>
#include <cstdint>

// The Knee view's audio side: each block's input level in the channel the view's strip
// selects, and whether it lies strictly below the level the view shows, so that the view
// lets its level fall rather than rise (an unchanged level holds the display where it is).
//
// Threads: Feed runs on the audio thread; the view reads the level on the editor's thread
// and writes back what it shows. Single values, relaxed atomics: a block seen one frame late
// is not noticed.
class KneeFeed
{
public:
  explicit KneeFeed(double floorDb) : floorDb(floorDb), inputLevelDb(floorDb), shownLevelDb(floorDb)
  {}

  // ---- audio thread: one block's peaks; channelMode as the view's strip gives it.
  void Feed(double peakLeft, double peakRight, int32_t channelMode);

  // ---- published (editor thread)
  double InputLevelDb() const { return inputLevelDb.load(std::memory_order_relaxed); }
  bool LevelFalling() const { return levelFalling.load(std::memory_order_relaxed); }
  // The level the view shows, which the next block is compared against.
  double ShownLevelDb() const { return shownLevelDb.load(std::memory_order_relaxed); }
  void SetShownLevelDb(double dB) { shownLevelDb.store(dB, std::memory_order_relaxed); }

private:
  const double floorDb;
  std::atomic<double> inputLevelDb;
  std::atomic<double> shownLevelDb;
  std::atomic<bool> levelFalling{true};
};
