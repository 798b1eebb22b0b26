#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/IPluginBase.h"
#include "tests/support/HostlessPlugin.h"
#include "tests/support/ProductParams.h"

// The in-process test plug-in: a complete plug-in core without a host, standing in for the API
// binding, that records the calls the core makes of it. Its constructor shapes it as a test
// needs (channel configurations, parameter counts, preset slots, name, version, latency);
// ProductPlugin gives it the product's parameters and names.
class TestPlugin : public HostlessPlugin
{
public:
  static constexpr int32_t kUniqueId = VstFourCC('T', 's', 't', '1');

  explicit TestPlugin(const char* channels = "1-1 2-2", int32_t params = 6, int32_t extras = 0,
                      int32_t presets = 1, const char* name = "Test", int32_t version = 0x10000,
                      int32_t latency = 0)
      : HostlessPlugin(params, extras, channels, presets, name, "Product", "Maker", version,
                       kUniqueId, VstFourCC('M', 'k', 'r', '1'), latency, false, false, false,
                       kApiVST2)
  {}

  void ApplyParamChange(int32_t index) override
  {
    IPluginBase::ApplyParamChange(index);
    hooked.push_back(index);
  }
  void BeginParamEdit(int index) override { begun.push_back(index); }
  void EndParamEdit(int index) override { ended.push_back(index); }
  void ReportParamChange(int32_t index, double normalised) override
  {
    reported.emplace_back(index, normalised);
  }
  void HandlePresetsChanged() override { ++presetsChanged; }
  void RequestHostDisplayUpdate() override { ++displayUpdates; }
  double TransportTempo() override { return tempo; }
  bool SendMidiToHost(MidiMessage* message) override
  {
    const int n = static_cast<int>(offered.size());
    offered.push_back(message);
    return refuse.count(n) == 0;
  }

  using IPluginBase::CreateLatencyDelayLine;

  double Value(int32_t index) const { return GetParam(index)->value.Get(); }
  void SetValues(const std::vector<double>& values)
  {
    for (size_t i = 0; i < values.size(); ++i)
      GetParam(static_cast<int32_t>(i))->value = values[i];
  }
  std::vector<double> Values() const
  {
    std::vector<double> out;
    for (int32_t i = 0; i < TotalParamCount(); ++i)
      out.push_back(Value(i));
    return out;
  }

  double tempo = 0.0;
  std::vector<int32_t> hooked;
  std::vector<int> begun, ended;
  std::vector<std::pair<int32_t, double>> reported;
  std::vector<MidiMessage*> offered;
  std::set<int> refuse;  // positions in the offer sequence that the "host" refuses
  int presetsChanged = 0;
  int displayUpdates = 0;

protected:
  // The whole shape, for the named variants below.
  TestPlugin(int32_t params, int32_t extras, int32_t presets, const char* name,
             const char* product, const char* maker, int32_t uniqueId, int32_t makerId,
             bool stateChunks)
      : HostlessPlugin(params, extras, "1-1 2-2", presets, name, product, maker, 0x10000, uniqueId,
                       makerId, 0, false, stateChunks, false, kApiVST2)
  {}
};

// The test plug-in with the product's six parameters (at the product's indices, kGain ...)
// and names, for the state, preset and file tests. Extra parameters are defined as doubles
// unless the caller defines them itself.
class ProductPlugin : public TestPlugin
{
public:
  static constexpr int32_t kUniqueId = VstFourCC('V', 'r', 's', 't');

  explicit ProductPlugin(int32_t presets = 1, bool stateChunks = false, int32_t extraParams = 0,
                         bool defineExtras = true)
      : TestPlugin(kParamCount, extraParams, presets, "Vorsint", "", "Quen Barrow", kUniqueId,
                   VstFourCC('Q', 'u', 'b', 'r'), stateChunks)
  {
    DefineProductParams(*this);
    for (int32_t i = 0; defineExtras && i < extraParams; ++i)
      GetParam(kParamCount + i)->DefineDouble("Extra", 0.0, -1.0, 1.0, 0.001);
  }
};
