#pragma once

#include <cstdint>
#include <string>

#include "platform/vst2/VstInterface.h"
#include "tools/plughost/VstHost.h"

// One VST 2 plug-in loaded from a shared library the way a host does it: dlopen, the entry
// (VSTPluginMain, else main) called with the host callback, the record's magic checked.
// Destruction closes the plug-in (effClose) and unloads the library.
class PluginLoader
{
public:
  PluginLoader() = default;
  ~PluginLoader();
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // Configure Host() before loading: the entry may already ask for the host's name.
  VstHost& Host() { return mHost; }

  // False with a message in *error: missing file, not a library, no entry point, null
  // record, wrong magic.
  bool Load(const std::string& path, std::string* error);
  AEffect* Effect() const { return mEffect; }
  bool IsLoaded() const { return mEffect != nullptr; }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f) const;
  // Text answers through a zeroed buffer of the size most hosts give (256 bytes).
  std::string DispatchText(int32_t opcode, int32_t index = 0) const;

  float GetParameter(int32_t index) const;
  void SetParameter(int32_t index, float value) const;
  std::string ParamName(int32_t index) const { return DispatchText(effGetParamName, index); }
  std::string ParamLabel(int32_t index) const { return DispatchText(effGetParamLabel, index); }
  std::string ParamDisplay(int32_t index) const { return DispatchText(effGetParamDisplay, index); }
  // Index of the parameter whose name is text, or -1.
  int32_t FindParam(const std::string& name) const;

  // effOpen, then the sample rate and block size (also kept by the host for its answers).
  void Open(double sampleRate, int32_t blockSize);
  void SetSampleRate(double sampleRate);
  void SetBlockSize(int32_t blockSize);
  void Resume() const { Dispatch(effMainsChanged, 0, 1); }
  void Suspend() const { Dispatch(effMainsChanged, 0, 0); }

  // effClose and dlclose; also done by the destructor. The record is gone afterwards.
  void Close();

private:
  void* mLibrary = nullptr;
  AEffect* mEffect = nullptr;
  VstHost mHost;
};
