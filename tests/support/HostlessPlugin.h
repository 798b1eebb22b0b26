#pragma once

#include <cstdint>

#include "core/IPluginBase.h"

// A plug-in core without a host behind it, for tests that work below the API binding. The
// host operations the binding would supply do nothing, or answer as a host without a
// transport that takes every MIDI message; test plug-ins override what they record.
class HostlessPlugin : public IPluginBase
{
public:
  using IPluginBase::IPluginBase;

  void BeginParamEdit(int) override {}
  void EndParamEdit(int) override {}
  void ReportParamChange(int32_t, double) override {}
  void RequestHostDisplayUpdate() override {}
  int32_t TransportSamplePosition() override { return 0; }
  double TransportTempo() override { return 0.0; }
  void TransportTimeSignature(int32_t* numerator, int32_t* denominator) override
  {
    if (numerator)
      *numerator = 0;
    if (denominator)
      *denominator = 0;
  }
  void ReadTransportInfo(TransportInfo*) override {}
  void ResizeEditor(int32_t, int32_t) override {}
  bool SendMidiToHost(MidiMessage*) override { return true; }
};
