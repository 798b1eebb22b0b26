/*
 * Hands each processed block to the editor's feeds and applies each step of the storage rule to
 * the feeds whose storage is made as the editor opens.
 */
#include "plugin/analysis/AnalysisFeeds.h"

void AnalysisFeeds::AnalyseBlock(const ProcessedBlock& block, double sampleRate)
{
  // Drawing-only feeds take a block only while the editor is open and their view is shown. The
  // level history and the meter take every block, and the meter is told whether it is drawn.
  const bool open = IsDrawn();
  const auto shown = [open](auto& feed) { return open && feed.Settings().Shown(); };
  for (KneeFeed& feed : knee)
    if (shown(feed))
      feed.Feed(block);
  for (SpectrumFeed& feed : spectrum)
    if (shown(feed))
      feed.Feed(block);
  for (ScopeFeed& feed : scope)
    if (shown(feed))
      feed.Feed(block);
  FollowRate(sampleRate);
  levels.Feed(block);
  meter.Feed(block, open);
  for (WaveformFeed& feed : waveform)
    if (shown(feed))
      feed.Feed(block);
}

dynamics::BlockCuts AnalysisFeeds::PointCuts(int32_t frames, double sampleRate)
{
  FollowRate(sampleRate);
  return levels.PointCuts(frames);
}

void AnalysisFeeds::FollowRate(double sampleRate)
{
  if (sampleRate != levels.SampleRate())
    levels.SetSampleRate(sampleRate);
}

void AnalysisFeeds::PrepareForAudio(double sampleRate, int32_t maxBlockLength)
{
  for (SpectrumFeed& feed : spectrum)
    feed.PrepareForAudio(sampleRate, maxBlockLength);
  FollowRate(sampleRate);
}

void AnalysisFeeds::PrepareStorage()
{
  ForEachStoredFeed([](auto& feed) { feed.Prepare(); });
}

void AnalysisFeeds::StartFeeding()
{
  ForEachStoredFeed([](auto& feed) { feed.Start(); });
  // Drawn is set only after every stored feed has started and cleared before any stops, so
  // AnalyseBlock feeds them only while started.
  drawn.store(true, std::memory_order_relaxed);
}

void AnalysisFeeds::StopFeeding()
{
  drawn.store(false, std::memory_order_relaxed);
  ForEachStoredFeed([](auto& feed) { feed.Stop(); });
}

void AnalysisFeeds::ReleaseStorage()
{
  ForEachStoredFeed([](auto& feed) { feed.Release(); });
}
