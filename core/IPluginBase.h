#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Channels.h"
#include "core/IParam.h"
#include "core/InstanceLock.h"
#include "core/MidiMessage.h"
#include "core/PresetSlot.h"
#include "core/StateChunk.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/vst2/FourCC.h"

class IGraphics;
class vcairo_context;
struct TransportInfo;

// Plug-in interface kinds.
enum ApiKind : int32_t
{
  kApiVST2 = 0,
  kApiVST3 = 1,
  kApiAU = 2,
  kApiRTAS = 3,
  kApiAAX = 4,
  kApiStandalone = 5
};

// Which host buffers a process frame works on.
enum class ProcessPrecision
{
  Double,
  FloatReplacing,
  FloatAccumulating
};

// Base of every plug-in: parameters, preset slots, channel configurations and records, names
// and ids, host identity, sample rate, block size, latency, the attached graphics and the one
// recursive instance lock. The API binding derives from it and supplies the host-facing
// operations declared pure here; the plug-in class overrides the reset, the parameter-change
// hook and ProcessBlock.
class IPluginBase : public IEditorDelegate
{
public:
  static constexpr int kNameSize = 128;  // effect, product and maker names incl. terminator
  // Block sizes above this are refused; calls longer than the block size are processed in
  // pieces anyway.
  static constexpr int32_t kMaxBlockSize = 1 << 22;

  IPluginBase(int32_t parameterCount, int32_t extraParameterCount,
              const char* channelConfigurations, int32_t presetCount, const char* effectName,
              const char* productName, const char* makerName, int32_t version, int32_t uniqueId,
              int32_t makerId, int32_t latency, bool midi, bool stateChunks, bool instrument,
              int32_t apiKind);
  IPluginBase(const IPluginBase&) = delete;
  IPluginBase& operator=(const IPluginBase&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual ~IPluginBase();
  virtual void ResetProcessing();
  virtual void ApplyParamChange(int32_t index);
  virtual void ProcessBlock(double** inputs, double** outputs, int32_t frames);
  // The editor's open and close hooks run on the editor's thread without the instance lock,
  // while blocks may be processed: a plug-in makes and releases its drawing storage outside
  // the lock and takes it only for what must be atomic with a block (a pointer swap, a flag).
  virtual void HandleEditorOpen();
  virtual void HandleEditorClose();
  virtual void SpareHookA();
  virtual void HandleActivation(bool active);
  virtual void HandleMidiMessage(MidiMessage* message);
  virtual void HandleSysEx(SysExMessage* message);
  virtual bool NameForMidiNote(int32_t note, char* name);
  virtual bool WriteState(StateChunk* chunk);
  virtual int32_t ReadState(const StateChunk* chunk, int32_t position);
  // data holds byteCount bytes; start counts doubles. Values past the data never match.
  virtual bool MatchesCurrentState(const uint8_t* data, int32_t byteCount, int32_t start);
  virtual void HandleEditorResize(int32_t width, int32_t height);
  virtual void HandleGuiScaleChange(int32_t view, double width, double height);
  virtual bool SpareQueryB();
  virtual void HandleHostIdentified();
  virtual void SpareHookC();
  // An edit in the editor: the parameter set and the hook run under the instance lock, the
  // host told (automate) after it is released.
  void SetParameterFromGUI(int index, double normalised) override;
  void BeginParamEdit(int index) override = 0;
  virtual void ReportParamChange(int32_t index, double normalised) = 0;
  void EndParamEdit(int index) override = 0;
  // For the toolkit: a value in parameter units as its parameter's normalised position.
  double NormalizeParamValue(int index, double value) override;
  virtual void RequestHostDisplayUpdate() = 0;
  virtual bool HostRendersOffline();
  virtual int32_t TransportSamplePosition() = 0;
  virtual double TransportTempo() = 0;
  virtual void TransportTimeSignature(int32_t* numerator, int32_t* denominator) = 0;
  virtual void ReadTransportInfo(TransportInfo* info) = 0;
  virtual int32_t HostId();
  virtual int32_t PluginApi();
  virtual void ResizeEditor(int32_t width, int32_t height) = 0;
  virtual void InitForHost();
  virtual void ConnectGraphics(IGraphics* graphics);
  virtual void ChangeLatency(int32_t samples);
  virtual bool SendMidiToHost(MidiMessage* message) = 0;
  virtual bool SendSysExToHost(SysExMessage* message);
  virtual void RefreshParamControls();
  virtual void SpareHookD();
  virtual void HandlePresetsChanged();
  virtual void ChangeBlockSize(int32_t frames);

  // ---- Parameters, host, versions ----
  // Several parameters edited as one change (a factory setting): all are set and hooked under
  // one hold of the instance lock, so that no block runs with only some of them; the host is
  // told of them after the lock is released. Positions are limited to 0..1 as in
  // SetParameterFromGUI; unknown indices and NaN positions are skipped.
  void SetParametersFromGUI(const int32_t* indices, const double* normalised, int32_t count);
  void ApplyAllParamChanges();  // the hook for every parameter, extras included; no lock of its own
  void ReportAllParamsToHost();  // every host-visible parameter, without the lock

  void SetHost(const char* productString, int32_t version);
  int32_t HostVersion(bool decimal);
  void HostVersionText(char* out, size_t capacity);  // kVersionTextSize suffices
  int32_t EffectVersion(bool decimal) const;
  void EffectVersionText(char* out, size_t capacity) const;

  void StoreSampleRate(double hz) { mSampleRate = hz; }
  double SamplesPerBeat();
  const char* ApiName();
  const char* ArchitectureName() const { return "x64"; }

  void RecreateDrawingSurface();
  void ApplySavedGuiScale();
  // SendMidiToHost for every message; every one is offered even after a refusal.
  bool SendMidiListToHost(MidiMessage* messages, int32_t count);

  // ---- State (core/ParamState.cpp) ----
  // Host chunks and chunk files open with this code and a format version.
  static constexpr int32_t kStateHeaderCode = VstFourCC('p', 'f', 'f', 't');
  void WriteStateHeader(StateChunk* chunk);
  int32_t ReadStateHeader(const StateChunk* chunk, int32_t* position);
  bool SerializeParams(StateChunk* chunk);
  int32_t UnserializeParams(const StateChunk* chunk, int32_t position);

  // ---- Preset slots and bank (core/PresetSlots.cpp) ----
  void FillAllEmptyPresets();
  void FillEmptyPresets(const char* name, int32_t count);
  void RemoveEmptyPresets();
  // One value per parameter in index order, extras included: an int for the bool, int and enum
  // kinds, a double for the others.
  void MakePresetFromValues(const char* name, ...);
  // (int index, value) pairs, the value typed as for MakePresetFromValues; parameters not
  // named keep their current value.
  void MakePresetFromNamedParams(const char* name, int32_t pairCount, ...);
  void MakePresetFromState(const char* name, const StateChunk& state);
  void MakePresetFromBlob(const char* name, const char* base64Text, int32_t byteCount);
  void NextUserPresetName(char* out, size_t capacity);
  bool LoadPreset(int32_t index);
  bool LoadPresetByName(const char* name);
  const char* PresetName(int32_t index);
  void ModifyCurrentPreset(const char* name = nullptr);
  bool SerializePresets(StateChunk* chunk);
  int32_t UnserializePresets(const StateChunk* chunk, int32_t position);

  // ---- Program and bank files, preset text export (core/ProgramFiles.cpp) ----
  bool SaveProgramFile(const std::string& path);
  bool SaveBankFile(const std::string& path);
  bool LoadProgramFile(const std::string& path);
  bool LoadBankFile(const std::string& path);
  bool ExportPresetAsSource(const char* path, const char** parameterNames);
  bool ExportPresetAsBlob(const char* path);
  bool ExportBankAsBlob(const char* path);

  // ---- Channels and process frames ----
  bool LegalIO(int32_t inputs, int32_t outputs);
  void ConnectInputChannels(int32_t first, int32_t count, bool connected);
  void ConnectOutputChannels(int32_t first, int32_t count, bool connected);
  void LimitToStereo();
  bool IsInputConnected(int32_t index) const;
  bool IsOutputConnected(int32_t index) const;
  void SetInputLabel(int32_t index, const char* text);
  void SetOutputLabel(int32_t index, const char* text);
  void SetInputBusLabel(int32_t index, const char* text);
  void SetOutputBusLabel(int32_t index, const char* text);
  void BindInputBuffers(int32_t first, int32_t count, double** hostInputs);
  // Converts at most the block size of frames; ProcessHostBuffers converts the rest piecewise.
  void BindInputBuffers(int32_t first, int32_t count, float** hostInputs, int32_t frames);
  void BindOutputBuffers(int32_t first, int32_t count, double** hostOutputs);
  void BindOutputBuffers(int32_t first, int32_t count, float** hostOutputs);
  // Runs ProcessBlock over the bound buffers under the denormal guard. A call with more frames
  // than the block size is processed in consecutive pieces of at most the block size.
  void ProcessHostBuffers(int32_t frames, ProcessPrecision precision = ProcessPrecision::Double);
  // The same with a plain (or latency-delayed) copy in place of ProcessBlock; the
  // single-precision form writes back as the replacing frame does.
  void PassThroughBuffers(int32_t frames, bool singlePrecision = false);
  void ClearScratchBuffers();

  // ---- Accessors ----
  InstanceLock& Mutex() { return mMutex; }
  const char* EffectName() const { return mEffectName; }
  const char* ProductName() const { return mProductName; }
  const char* MakerName() const { return mMakerName; }
  int32_t UniqueId() const { return mUniqueId; }
  int32_t MakerId() const { return mMakerId; }
  int32_t HostKind() const { return mHostKind; }  // the stored kind, without asking the host
  bool DoesMidi() const { return mMidi; }
  bool DoesStateChunks() const { return mStateChunks; }
  bool IsInstrument() const { return mInstrument; }
  int32_t CurrentPreset() const { return mCurrentPreset; }
  double SampleRate() const { return mSampleRate; }
  int32_t BlockSize() const { return mBlockSize; }
  int32_t Latency() const { return mLatency; }
  int32_t TailSize() const { return mTailSize; }

  int32_t ParamCount() const { return mParamCount; }  // what hosts see
  int32_t ExtraParamCount() const { return mExtraParamCount; }
  int32_t TotalParamCount() const { return static_cast<int32_t>(mParams.size()); }
  IParam* GetParam(int32_t index) const;  // null outside [0, TotalParamCount())

  int32_t PresetSlotCount() const { return static_cast<int32_t>(mPresets.size()); }
  PresetSlot* GetPresetSlot(int32_t index) const;  // null outside

  IGraphics* GetGUI() const { return mGraphics.get(); }
  vcairo_context* GetDrawingContext() const { return mDrawingContext.get(); }
  void SetDrawingContext(vcairo_context* context);  // takes ownership

  int32_t IOConfigCount() const { return static_cast<int32_t>(mIOConfigs.size()); }
  const IOConfig* GetIOConfig(int32_t index) const;
  int32_t InputCount() const { return static_cast<int32_t>(mInputs.size()); }
  int32_t OutputCount() const { return static_cast<int32_t>(mOutputs.size()); }
  InputChannel* GetInput(int32_t index);    // null outside
  OutputChannel* GetOutput(int32_t index);  // null outside
  double** InputData() { return mInData.data(); }
  double** OutputData() { return mOutData.data(); }
  const std::vector<std::string>& InputBusLabels() const { return mInputBusLabels; }
  const std::vector<std::string>& OutputBusLabels() const { return mOutputBusLabels; }
  LatencyDelayLine* GetLatencyDelayLine() const { return mDelayLine.get(); }

protected:
  // Hands a parameter's new position to the controls bound to it (they show it from the
  // editor's next tick). Every change of a parameter's value ends with it under the instance
  // lock, so that the last position handed over is the parameter's own.
  void ShowParamOnControls(int32_t index, double normalised);
  // A delay line of the current latency for a plug-in that reports latency and wants the
  // pass-through path to delay its dry signal by as much.
  void CreateLatencyDelayLine(int32_t inputChannels, int32_t outputChannels);

  std::vector<IOConfig> mIOConfigs;
  InstanceLock mMutex;
  char mEffectName[kNameSize] = "";
  char mProductName[kNameSize] = "";
  char mMakerName[kNameSize] = "";
  int32_t mUniqueId = 0;
  int32_t mMakerId = 0;
  int32_t mVersion = 0;
  int32_t mApiKind = kApiVST2;
  int32_t mHostKind;  // a HostKind (core/HostIdentification.h)
  int32_t mHostVersion = 0;
  bool mStateChunks = false;
  bool mInstrument = false;
  bool mMidi = false;
  int32_t mCurrentPreset = 0;
  double mSampleRate = 44100.0;
  int32_t mBlockSize = 0;
  int32_t mLatency = 0;
  int32_t mTailSize = 0;
  std::unique_ptr<LatencyDelayLine> mDelayLine;
  std::unique_ptr<vcairo_context> mDrawingContext;
  int32_t mParamCount = 0;
  int32_t mExtraParamCount = 0;
  std::unique_ptr<IGraphics> mGraphics;
  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<std::unique_ptr<PresetSlot>> mPresets;
  std::vector<double*> mInData;
  std::vector<double*> mOutData;
  std::vector<InputChannel> mInputs;
  std::vector<OutputChannel> mOutputs;
  std::vector<std::string> mInputBusLabels;
  std::vector<std::string> mOutputBusLabels;

private:
  void ParseChannelConfigurations(const char* text);
  // Slot index takes the live parameters (WriteState) and, when one is given, the name.
  void RecapturePreset(int32_t index, const char* name);
  // One frame in pieces of at most the block size; passThrough selects the plain copy.
  void RunFrame(int32_t frames, ProcessPrecision precision, bool passThrough);
  void RunPiece(double** inputs, double** outputs, int32_t frames, bool passThrough);
  void PassThroughPiece(double** inputs, double** outputs, int32_t frames);
  void ConvertInputs(int32_t offset, int32_t frames);
  void WriteBackOutputs(int32_t offset, int32_t frames, bool accumulate);

  // Host pointers of the current double call, kept while a long call runs in pieces. Sized
  // with the channel records so the audio path never allocates.
  std::vector<double*> mInBase;
  std::vector<double*> mOutBase;
};
