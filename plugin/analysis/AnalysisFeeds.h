#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "plugin/analysis/CurveParams.h"
#include "plugin/analysis/KneeFeed.h"
#include "plugin/analysis/LevelHistory.h"
#include "plugin/analysis/MeterFeed.h"
#include "plugin/analysis/ProcessedBlock.h"
#include "plugin/analysis/ScopeFeed.h"
#include "plugin/analysis/SpectrumFeed.h"
#include "plugin/analysis/WaveformFeed.h"

// Every feed of the editor's displays, owned by the plug-in: per analysis panel the Knee,
// Spectrum, Scope and Waveform feeds and a stream of the level history (the Loudness view's),
// the meter's feed, and the curve record the parameter hook sets. The process call asks it
// where to cut the block it is about to measure (PointCuts), hands it each processed block
// (AnalyseBlock) and calls nothing else of the analysis; the editor, when it is built, hands
// each view the reading end of its feed and its settings.
//
// The storage rule, one for all feeds. What is small and fed whether or not the editor is
// open (the level history, the meter's feed, the Knee's levels) is kept for the instance's
// life. What only an open editor is fed (the Spectrum's frames, the Scope's and Waveform's
// snapshots) is made on the editor's thread without the instance lock (PrepareStorage), goes
// live under it as the editor opens (StartFeeding), leaves the audio side's reach under it as
// the editor closes (StopFeeding; a held Waveform block stays) and is freed without the lock
// (ReleaseStorage). A block finds each feed's storage whole or not at all.
//
// Hidden views are skipped by their settings' shown flag, and every feed that only serves
// drawing while the editor is closed; the level history and the meter's maxima follow every
// block.
//
// Threads: PointCuts, AnalyseBlock and PrepareForAudio run under the instance lock (the audio
// thread, or the host's thread announcing a rate or block size), StartFeeding and StopFeeding
// too, on the editor's thread; PrepareStorage and ReleaseStorage on the editor's thread
// without it. Nothing allocates in PointCuts or AnalyseBlock.
class AnalysisFeeds
{
public:
  static constexpr int kPanels = 2;

  AnalysisFeeds() = default;
  AnalysisFeeds(const AnalysisFeeds&) = delete;
  AnalysisFeeds& operator=(const AnalysisFeeds&) = delete;

  // ---- audio thread: one processed block at the running sample rate. Before measuring its
  // input, the process call asks where the level history's points end within it: the pass
  // that copies the input takes its peaks between them (ProcessedBlock::inputPoints).
  dynamics::BlockCuts PointCuts(int32_t frames, double sampleRate);
  void AnalyseBlock(const ProcessedBlock& block, double sampleRate);
  // Outside the process call, when the host announces its sample rate or block size.
  void PrepareForAudio(double sampleRate, int32_t maxBlockLength);

  // ---- the storage rule (see above)
  void PrepareStorage();
  void StartFeeding();
  void StopFeeding();
  void ReleaseStorage();
  // Whether the editor is open (between StartFeeding and StopFeeding): feeds that only serve
  // drawing are fed.
  bool IsDrawn() const { return drawn.load(std::memory_order_relaxed); }

  // ---- the feeds, for the views' reading ends and their settings
  CurveParams& Curve() { return curve; }
  const CurveParams& Curve() const { return curve; }
  KneeFeed& Knee(int panel) { return knee[Panel(panel)]; }
  SpectrumFeed& Spectrum(int panel) { return spectrum[Panel(panel)]; }
  ScopeFeed& Scope(int panel) { return scope[Panel(panel)]; }
  WaveformFeed& Waveform(int panel) { return waveform[Panel(panel)]; }
  LevelHistory& Levels() { return levels; }
  MeterFeed& Meter() { return meter; }

private:
  static size_t Panel(int panel) { return static_cast<size_t>(panel); }
  // The history is counted at the running rate, whichever call announced it.
  void FollowRate(double sampleRate);
  // One step of the storage rule for each feed whose storage is made as the editor opens.
  template <class Step>
  void ForEachStoredFeed(Step step)
  {
    for (size_t p = 0; p < kPanels; ++p)
    {
      step(spectrum[p]);
      step(scope[p]);
      step(waveform[p]);
    }
  }

  CurveParams curve;
  std::array<KneeFeed, kPanels> knee;
  std::array<SpectrumFeed, kPanels> spectrum;
  std::array<ScopeFeed, kPanels> scope;
  std::array<WaveformFeed, kPanels> waveform;
  // The input's level for both Loudness views, recorded once (each view reads a stream of its
  // own).
  LevelHistory levels{kPanels};
  MeterFeed meter{curve};
  std::atomic<bool> drawn{false};
};
