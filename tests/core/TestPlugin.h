/*
 * Host-free plug-in used by tests. Parameter changes still go through IPluginBase. Each edit,
 * report and MIDI callback only appends its arguments to a public vector that tests read. tempo
 * sets what TransportTempo returns, and refuse chooses which MIDI offers fail.
 */
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/IPluginBase.h"
#include "tests/support/HostlessPlugin.h"

// The smallest complete plug-in: stands in for the API binding and records the calls that
// tests look at.
class TestPlugin : public HostlessPlugin
{
public:
  explicit TestPlugin(const char* channels = "1-1 2-2", int32_t params = 6, int32_t extras = 0,
                      int32_t presets = 1, const char* name = "Test", int32_t version = 0x10000,
                      int32_t latency = 0)
      : HostlessPlugin(params, extras, channels, presets, name, "Product", "Maker", version,
                       VstFourCC('T', 's', 't', '1'), VstFourCC('M', 'k', 'r', '1'), latency, false,
                       false, false, kApiVST2)
  {}

  void ApplyParamChange(int32_t index) override
  {
    // The base applies the change before hooked records the index.
    IPluginBase::ApplyParamChange(index);
    hooked.push_back(index);
  }
  void BeginParamEdit(int index) override { begun.push_back(index); }
  void EndParamEdit(int index) override { ended.push_back(index); }
  void ReportParamChange(int32_t index, double normalised) override
  {
    reported.emplace_back(index, normalised);
  }
  double TransportTempo() override { return tempo; }
  bool SendMidiToHost(MidiMessage* message) override
  {
    // n is the zero-based position of this offer. Refused messages are still recorded, so with
    // refuse = {1} only the second offer returns false.
    const int n = static_cast<int>(offered.size());
    offered.push_back(message);
    return refuse.count(n) == 0;
  }

  using IPluginBase::CreateLatencyDelayLine;

  double tempo = 0.0;
  std::vector<int32_t> hooked;
  std::vector<int> begun, ended;
  std::vector<std::pair<int32_t, double>> reported;
  std::vector<MidiMessage*> offered;
  std::set<int> refuse;  // positions in the offer sequence that the "host" refuses
};
