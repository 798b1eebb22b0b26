#pragma once

#include <cstdint>
#include <mutex>

#include "core/IPluginBase.h"
#include "core/StateChunk.h"
#include "platform/vst2/VstInterface.h"

// The VST 2.4 binding of the plug-in core: the effect record that the exported entry hands to
// the host, the record's callbacks (dispatcher, parameters, three process paths), and the
// operations through which the plug-in calls its host (core/IPluginVSTHostCalls.cpp). Every
// callback finds the plug-in through the record's object field and runs under the core's instance
// lock, but for the editor's opening, closing and idling, which run outside it (the plug-in's
// hooks take it for what must be atomic with a block).
class IPluginVST : public IPluginBase
{
public:
  // Chunks handed to effSetChunk larger than this are refused as corrupt.
  static constexpr intptr_t kMaxChunkSize = 64 << 20;

  IPluginVST(audioMasterCallback hostCallback, int32_t parameterCount, int32_t extraParameterCount,
             const char* channelConfigurations, int32_t presetCount, const char* effectName,
             const char* productName, const char* makerName, int32_t version, int32_t uniqueId,
             int32_t makerId, int32_t latency, bool midi, bool stateChunks, bool instrument);
  ~IPluginVST() override;

  // ---- Core virtuals implemented for VST 2, in slot order ----
  void BeginParamEdit(int index) override;
  void ReportParamChange(int32_t index, double normalised) override;
  void EndParamEdit(int index) override;
  void RequestHostDisplayUpdate() override;
  bool HostRendersOffline() override;
  int32_t TransportSamplePosition() override;
  double TransportTempo() override;
  void TransportTimeSignature(int32_t* numerator, int32_t* denominator) override;
  void ReadTransportInfo(TransportInfo* info) override;
  int32_t HostId() override;
  void ResizeEditor(int32_t width, int32_t height) override;
  void InitForHost() override;
  void ConnectGraphics(IGraphics* graphics) override;
  void ChangeLatency(int32_t samples) override;
  bool SendMidiToHost(MidiMessage* message) override;
  bool SendSysExToHost(SysExMessage* message) override;

  // ---- Non-virtual ----
  // The record the exported entry returns; valid for the plug-in's life.
  AEffect* GetEffect() { return &effect; }
  static int32_t SpeakerArrangementType(int32_t channels);
  // One event in a list of one; true when the host answers 1.
  bool SendVstEvent(VstEvent* event);
  audioMasterCallback HostCallback() const { return hostCallback; }

  // Host extensions. canDo "hasCockosExtensions" and "hasCockosViewAsConfig" answer
  // kCockosExtensionAnswer and set a bit of HostExtensions(); the effVendorSpecific indices
  // below answer kVendorSpecificHandled when they did their job.
  static constexpr intptr_t kCockosExtensionAnswer = 0xBEEF0000;
  static constexpr intptr_t kVendorSpecificHandled = 0xBEEF;
  static constexpr int32_t kVendorParamDisplay = 7;  // display text of a normalised value
  static constexpr int32_t kVendorParamStepped = 8;  // whether a parameter moves in steps
  static constexpr int32_t kHostAskedCockosExtensions = 1 << 0;
  static constexpr int32_t kHostAskedCockosViewAsConfig = 1 << 1;

  const ERect& EditRect() const { return editRect; }
  // The kHostAsked... bits of the extension queries the host made.
  int32_t HostExtensions() const { return hostExtensions; }

  // The record's callbacks (public so that tests and entries can name them).
  static intptr_t VSTDispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                void* ptr, float opt);
  static float VSTGetParameter(AEffect* effect, int32_t index);
  static void VSTSetParameter(AEffect* effect, int32_t index, float value);
  static void VSTProcessAccumulating(AEffect* effect, float** inputs, float** outputs,
                                     int32_t frames);
  static void VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames);
  static void VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                        int32_t frames);

private:
  // Dispatcher body for every opcode but the idle ones, close, the editor window and the lock
  // handling.
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  // effEditOpen and effEditClose; they release the dispatcher's lock before the hooks and the
  // window.
  intptr_t OpenEditor(void* parent, std::unique_lock<InstanceLock>& lock);
  intptr_t CloseEditor(std::unique_lock<InstanceLock>& lock);
  // One per dispatcher case that does more than answer; each returns the dispatcher's answer.
  intptr_t OpenForHost();
  intptr_t SetProgram(intptr_t value);
  intptr_t SetProgramName(const char* text);
  intptr_t GetProgramName(void* ptr);
  intptr_t GetParamLabel(int32_t index, void* ptr);
  intptr_t GetParamDisplay(int32_t index, void* ptr);
  intptr_t GetParamName(int32_t index, void* ptr);
  intptr_t SetSampleRate(float rate);
  intptr_t SetBlockSize(intptr_t frames);
  intptr_t SwitchMains(bool on);
  intptr_t GetEditRect(void* ptr);
  intptr_t GetChunk(int32_t index, void* ptr);
  intptr_t SetChunk(int32_t index, intptr_t size, const void* ptr);
  intptr_t ProcessEvents(const VstEvents* events);
  intptr_t StringToParameter(int32_t index, const char* text);
  intptr_t GetProgramNameIndexed(int32_t index, void* ptr);
  intptr_t PinProperties(bool input, int32_t index, VstPinProperties* properties);
  intptr_t SetSpeakerArrangement(const VstSpeakerArrangement* input,
                                 const VstSpeakerArrangement* output);
  intptr_t VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
  intptr_t CanDo(const char* query);
  intptr_t GetMidiKeyName(MidiKeyName* key);
  intptr_t GetSpeakerArrangement(intptr_t value, void* ptr);

  bool ParamInRange(intptr_t index) const { return index >= 0 && index < ParamCount(); }
  // The host callback, or 0 when the host gave none (core/IPluginVSTHostCalls.cpp, with every
  // other call to the host).
  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  const VstTimeInfo* HostTime(int32_t requestFlags);
  void RunProcess(void* inputs, void* outputs, int32_t frames, ProcessPrecision precision);

  ERect editRect;
  audioMasterCallback hostCallback;
  VstSpeakerArrangement inputArrangement;
  VstSpeakerArrangement outputArrangement;
  bool hostInitDone = false;
  int32_t hostExtensions = 0;
  StateChunk programChunk;
  StateChunk bankChunk;
  AEffect effect;
};
