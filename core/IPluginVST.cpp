// The effect record, its callbacks and the dispatcher with one helper per opcode that needs
// more than an answer. The calls to the host are in core/IPluginVSTHostCalls.cpp.
#include "core/IPluginVST.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "core/DecimalText.h"
#include "core/HostIdentification.h"
#include "core/MidiMessage.h"
#include "core/SampleRateRange.h"
#include "core/Trace.h"
#include "platform/graphics/IGraphics.h"

namespace
{
constexpr int32_t kIdentifyAnswer = VstFourCC('N', 'v', 'E', 'f');
constexpr int32_t kLastHandledOpcode = effGetSpeakerArrangement;
// Texts the host hands us are read up to this many bytes (a preset name's capacity).
constexpr size_t kHostTextLimit = PresetSlot::kNameSize - 1;

// Hosts that cannot handle more than a stereo pair.
constexpr HostKind kStereoOnlyHosts[] = {kHostForte, kHostAudition, kHostOrion, kHostSAWStudio};

IPluginVST* PluginOf(AEffect* effect)
{
  return effect ? static_cast<IPluginVST*>(effect->object) : nullptr;
}

// Our own names, copied whole with their terminator into a buffer the host provides.
void CopyToHost(void* ptr, const char* text)
{
  const char* source = text ? text : "";
  std::memcpy(ptr, source, std::strlen(source) + 1);
}

// The answer of the name queries: 1 once the name is copied, 0 without a buffer.
intptr_t NameToHost(void* ptr, const char* name)
{
  if (!ptr)
    return 0;
  CopyToHost(ptr, name);
  return 1;
}

// A text from the host, read up to kHostTextLimit bytes whatever its length.
void CopyFromHost(char (&out)[kHostTextLimit + 1], const char* text)
{
  size_t n = strnlen(text, kHostTextLimit);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

int16_t ToRectCoordinate(int32_t v)
{
  return static_cast<int16_t>(std::clamp<int32_t>(v, 0, std::numeric_limits<int16_t>::max()));
}
}  // namespace

IPluginVST::IPluginVST(audioMasterCallback callback, int32_t parameterCount,
                       int32_t extraParameterCount, const char* channelConfigurations,
                       int32_t presetCount, const char* effectName, const char* productName,
                       const char* makerName, int32_t version, int32_t uniqueId, int32_t makerId,
                       int32_t latency, bool midi, bool stateChunks, bool instrument)
    : IPluginBase(parameterCount, extraParameterCount, channelConfigurations, presetCount,
                  effectName, productName, makerName, version, uniqueId, makerId, latency, midi,
                  stateChunks, instrument, kApiVST2),
      hostCallback(callback)
{
  std::memset(&effect, 0, sizeof(effect));
  effect.magic = kEffectMagic;
  effect.dispatcher = &IPluginVST::VSTDispatcher;
  effect.process = &IPluginVST::VSTProcessAccumulating;
  effect.setParameter = &IPluginVST::VSTSetParameter;
  effect.getParameter = &IPluginVST::VSTGetParameter;
  effect.numPrograms = presetCount;
  effect.numParams = ParamCount();
  effect.numInputs = InputCount();
  effect.numOutputs = OutputCount();
  effect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (stateChunks)
    effect.flags |= effFlagsProgramChunks;
  if (LegalIO(1, -1))
    effect.flags |= effFlagsCanMono;
  if (instrument)
    effect.flags |= effFlagsIsSynth;
  effect.initialDelay = latency;
  effect.ioRatio = 1.0f;
  effect.object = this;
  effect.uniqueID = uniqueId;
  effect.version = EffectVersion(true);
  effect.processReplacing = &IPluginVST::VSTProcessReplacing;
  effect.processDoubleReplacing = &IPluginVST::VSTProcessDoubleReplacing;

  std::memset(&editRect, 0, sizeof(editRect));
  std::memset(&inputArrangement, 0, sizeof(inputArrangement));
  std::memset(&outputArrangement, 0, sizeof(outputArrangement));
  inputArrangement.numChannels = InputCount();
  inputArrangement.type = SpeakerArrangementType(InputCount());
  outputArrangement.numChannels = OutputCount();
  outputArrangement.type = SpeakerArrangementType(OutputCount());

  ConnectInputChannels(0, InputCount(), true);
  ConnectOutputChannels(0, OutputCount(), true);
  ChangeBlockSize(1024);
}

IPluginVST::~IPluginVST() = default;

int32_t IPluginVST::SpeakerArrangementType(int32_t channels)
{
  switch (channels)
  {
  case 0: return kSpeakerArrEmpty;
  case 1: return kSpeakerArrMono;
  case 2: return kSpeakerArrStereo;
  default: return kSpeakerArrUserDefined;
  }
}

// ---- Record callbacks -----------------------------------------------------------------------

intptr_t IPluginVST::VSTDispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt)
{
  IPluginVST* plug = PluginOf(effect);
  if (!plug)
    return 0;
  std::unique_lock<InstanceLock> lock(plug->Mutex());

  if (opcode == effEditIdle || opcode == effIdle)
  {
    lock.unlock();
    // Linux hosts drive the editor from their UI thread through editor idle. Drawing runs
    // without the instance lock so that the audio thread never waits on it.
    if (opcode == effEditIdle && plug->GetGUI())
      plug->GetGUI()->EditorIdle();
    return 0;
  }

  WriteTrace("VSTDispatcher", __LINE__, "%d(%s):%d:%d", opcode, OpcodeName(opcode), index,
             static_cast<int>(value));

  if (opcode == effClose)
  {
    lock.unlock();
    delete plug;
    return 0;
  }
  if (opcode < 0 || opcode > kLastHandledOpcode)
    return 0;
  if (opcode == effEditOpen)
    return plug->OpenEditor(ptr, lock);
  if (opcode == effEditClose)
    return plug->CloseEditor(lock);
  return plug->Dispatch(opcode, index, value, ptr, opt);
}

// Opening makes the drawing storage, draws the whole editor and creates its window; closing
// releases the storage, destroys the window and may end a held press, which tells the host
// through end-edit. All of it runs outside the instance lock, as editor idle does, so that a
// process call never waits on it: the plug-in's hooks take the lock themselves for what must
// be atomic with a block. The open hook comes first, so that the storage it makes is there
// for the first picture; a window that cannot be made closes again.
intptr_t IPluginVST::OpenEditor(void* parent, std::unique_lock<InstanceLock>& lock)
{
  IGraphics* graphics = GetGUI();
  if (!graphics)
    return 0;
  lock.unlock();
  HandleEditorOpen();
  if (!graphics->AttachEditorView(parent))
  {
    HandleEditorClose();
    return 0;
  }
  lock.lock();
  ApplySavedGuiScale();
  return 1;
}

intptr_t IPluginVST::CloseEditor(std::unique_lock<InstanceLock>& lock)
{
  IGraphics* graphics = GetGUI();
  if (!graphics)
    return 0;
  lock.unlock();
  HandleEditorClose();
  graphics->DetachEditorView();
  return 1;
}

intptr_t IPluginVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  switch (opcode)
  {
  case effOpen: return OpenForHost();
  case effSetProgram: return SetProgram(value);
  case effGetProgram: return CurrentPreset();
  case effSetProgramName: return SetProgramName(static_cast<const char*>(ptr));
  case effGetProgramName: return GetProgramName(ptr);
  case effGetParamLabel: return GetParamLabel(index, ptr);
  case effGetParamDisplay: return GetParamDisplay(index, ptr);
  case effGetParamName: return GetParamName(index, ptr);
  case effSetSampleRate: return SetSampleRate(opt);
  case effSetBlockSize: return SetBlockSize(value);
  case effMainsChanged: return SwitchMains(value != 0);
  case effEditGetRect: return GetEditRect(ptr);
  case effIdentify: return kIdentifyAnswer;
  case effGetChunk: return GetChunk(index, ptr);
  case effSetChunk: return SetChunk(index, value, ptr);
  case effProcessEvents: return ProcessEvents(static_cast<const VstEvents*>(ptr));
  case effCanBeAutomated: return 1;
  case effString2Parameter: return StringToParameter(index, static_cast<const char*>(ptr));
  case effGetProgramNameIndexed: return GetProgramNameIndexed(index, ptr);
  case effGetInputProperties:
    return PinProperties(true, index, static_cast<VstPinProperties*>(ptr));
  case effGetOutputProperties:
    return PinProperties(false, index, static_cast<VstPinProperties*>(ptr));
  case effGetPlugCategory: return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
  case effProcessVarIo: return 0;
  case effSetSpeakerArrangement:
    return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                 static_cast<const VstSpeakerArrangement*>(ptr));
  case effGetEffectName: return NameToHost(ptr, EffectName());
  case effGetVendorString: return NameToHost(ptr, MakerName());
  case effGetProductString: return NameToHost(ptr, ProductName());
  case effGetVendorVersion: return EffectVersion(true);
  case effVendorSpecific: return VendorSpecific(index, value, ptr, opt);
  case effCanDo: return CanDo(static_cast<const char*>(ptr));
  case effGetTailSize: return TailSize();
  case effGetVstVersion: return kVstVersion;
  case effGetMidiKeyName: return GetMidiKeyName(static_cast<MidiKeyName*>(ptr));
  case effGetSpeakerArrangement: return GetSpeakerArrangement(value, ptr);
  default: return 0;
  }
}

// ---- Dispatcher cases -----------------------------------------------------------------------

intptr_t IPluginVST::OpenForHost()
{
  InitForHost();
  ApplyAllParamChanges();
  return 0;
}

intptr_t IPluginVST::SetProgram(intptr_t value)
{
  if (!DoesStateChunks())
    ModifyCurrentPreset();
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    LoadPreset(static_cast<int32_t>(value));
  return 0;
}

intptr_t IPluginVST::SetProgramName(const char* text)
{
  if (text)
  {
    char name[kHostTextLimit + 1];
    CopyFromHost(name, text);
    ModifyCurrentPreset(name);
    HandlePresetsChanged();
  }
  return 0;
}

intptr_t IPluginVST::GetProgramName(void* ptr)
{
  if (ptr)
    CopyToHost(ptr, PresetName(CurrentPreset()));
  return 0;
}

intptr_t IPluginVST::GetParamLabel(int32_t index, void* ptr)
{
  if (ptr && ParamInRange(index))
    CopyToHost(ptr, GetParam(index)->UnitLabel());
  return 0;
}

intptr_t IPluginVST::GetParamDisplay(int32_t index, void* ptr)
{
  if (ptr && ParamInRange(index))
  {
    IParam* param = GetParam(index);
    param->FormatValue(param->value, false, static_cast<char*>(ptr), true);
  }
  return 0;
}

intptr_t IPluginVST::GetParamName(int32_t index, void* ptr)
{
  if (ptr && ParamInRange(index))
    CopyToHost(ptr, GetParam(index)->ParamName());
  return 0;
}

intptr_t IPluginVST::SetSampleRate(float rate)
{
  // A rate outside the accepted range would poison every coefficient or overflow the counts
  // derived from it; the last accepted one stays.
  if (!IsAcceptedSampleRate(static_cast<double>(rate)))
    return 0;
  StoreSampleRate(static_cast<double>(rate));
  ResetProcessing();
  return 0;
}

intptr_t IPluginVST::SetBlockSize(intptr_t frames)
{
  // The scratch buffers are sized by it: an empty or absurd size is refused.
  if (frames < 1 || frames > kMaxBlockSize)
    return 0;
  ChangeBlockSize(static_cast<int32_t>(frames));
  ResetProcessing();
  return 0;
}

intptr_t IPluginVST::SwitchMains(bool on)
{
  if (on)
    HandleActivation(true);
  else
  {
    HandleActivation(false);
    ResetProcessing();
  }
  return 0;
}

intptr_t IPluginVST::GetEditRect(void* ptr)
{
  if (!ptr || !GetGUI())
    return 0;
  *static_cast<ERect**>(ptr) = &editRect;
  return 1;
}

intptr_t IPluginVST::GetProgramNameIndexed(int32_t index, void* ptr)
{
  if (!ptr)
    return 0;
  const char* name = index >= 0 && index < PresetSlotCount() ? PresetName(index) : "";
  CopyToHost(ptr, name);
  return name && name[0] ? 1 : 0;
}

intptr_t IPluginVST::GetMidiKeyName(MidiKeyName* key)
{
  if (!key)
    return 0;
  key->keyName[0] = '\0';
  return NameForMidiNote(key->thisKeyNumber, key->keyName) ? 1 : 0;
}

// The host passes the address of its input pointer in value and of its output pointer in ptr.
intptr_t IPluginVST::GetSpeakerArrangement(intptr_t value, void* ptr)
{
  if (value)
    *reinterpret_cast<VstSpeakerArrangement**>(value) = &inputArrangement;
  if (ptr)
    *static_cast<VstSpeakerArrangement**>(ptr) = &outputArrangement;
  return 1;
}

intptr_t IPluginVST::GetChunk(int32_t index, void* ptr)
{
  if (!ptr)
    return 0;
  const bool bank = index == 0;
  StateChunk& chunk = bank ? bankChunk : programChunk;
  WriteStateHeader(&chunk);
  bool ok;
  if (bank)
  {
    ModifyCurrentPreset();
    ok = SerializePresets(&chunk);
  }
  else
    ok = WriteState(&chunk);
  if (!ok || chunk.Size() <= 0)
    return 0;
  *static_cast<void**>(ptr) = chunk.Data();
  return chunk.Size();
}

intptr_t IPluginVST::SetChunk(int32_t index, intptr_t size, const void* ptr)
{
  if (!ptr || size < 0 || size > kMaxChunkSize)
    return 0;
  const bool bank = index == 0;
  StateChunk& chunk = bank ? bankChunk : programChunk;
  chunk.Clear();
  chunk.PutBytes(ptr, static_cast<int32_t>(size));

  int32_t position = 0;
  const int32_t version = ReadStateHeader(&chunk, &position);
  if (!bank || version < 0x10000)
  {
    position = ReadState(&chunk, position);
    ModifyCurrentPreset();
  }
  else
    position = UnserializePresets(&chunk, position);

  if (position < 0)
    return 0;
  RefreshParamControls();
  return 1;
}

intptr_t IPluginVST::ProcessEvents(const VstEvents* events)
{
  if (!events)
    return 0;
  // Hosts allocate the list with as many pointers as events; index through a plain pointer.
  VstEvent* const* list = events->events;
  for (int32_t i = 0; i < events->numEvents; ++i)
  {
    const VstEvent* event = list[i];
    if (!event)
      continue;
    if (event->type == kVstMidiType)
    {
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      MidiMessage message;
      message.offset = midi->deltaFrames;
      message.status = static_cast<uint8_t>(midi->midiData[0]);
      message.data1 = static_cast<uint8_t>(midi->midiData[1]);
      message.data2 = static_cast<uint8_t>(midi->midiData[2]);
      HandleMidiMessage(&message);
    }
    else if (event->type == kVstSysExType)
    {
      const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
      SysExMessage message;
      message.offset = sysex->deltaFrames;
      // A negative size or a missing dump is passed on as an empty message.
      const bool usable = sysex->dumpBytes > 0 && sysex->sysexDump;
      message.size = usable ? sysex->dumpBytes : 0;
      message.data = usable ? reinterpret_cast<const uint8_t*>(sysex->sysexDump) : nullptr;
      HandleSysEx(&message);
    }
  }
  return 1;
}

intptr_t IPluginVST::StringToParameter(int32_t index, const char* text)
{
  if (!ParamInRange(index))
    return 0;
  if (!text)
    return 1;
  char bounded[kHostTextLimit + 1];
  CopyFromHost(bounded, text);

  IParam* param = GetParam(index);
  double value;
  if (param->DisplayTextCount() > 0)
  {
    int32_t match = 0;
    if (!param->ValueForDisplayText(bounded, &match))
      return 0;
    value = match;
  }
  else
  {
    // Hosts display "-6.50" whatever their locale, so the text is read the same way. A text
    // that starts with no finite number sets nothing, and the host is told so; finite numbers
    // are limited to the range below.
    const std::optional<double> number = ParseLeadingDecimal(bounded);
    if (!number || !std::isfinite(*number))
      return 0;
    value = *number;
    if (param->negateDisplay)
      value = -value;
  }
  param->SetValue(value);
  ApplyParamChange(index);
  ShowParamOnControls(index, param->NormalizedValue());
  return 1;
}

intptr_t IPluginVST::PinProperties(bool input, int32_t index, VstPinProperties* properties)
{
  const int32_t count = input ? InputCount() : OutputCount();
  if (index < 0 || !properties || index >= count)
    return 0;
  if (index % 2 == 1)
    properties->flags = kVstPinIsActive;
  else
    properties->flags = index + 1 < count ? (kVstPinIsActive | kVstPinIsStereo) : kVstPinIsActive;
  const std::string& label = input ? GetInput(index)->label : GetOutput(index)->label;
  if (!label.empty())
    std::snprintf(properties->label, sizeof(properties->label), "%s", label.c_str());
  else
    std::snprintf(properties->label, sizeof(properties->label), input ? "Input %d" : "Output %d",
                  index + 1);
  return 1;
}

intptr_t IPluginVST::SetSpeakerArrangement(const VstSpeakerArrangement* input,
                                           const VstSpeakerArrangement* output)
{
  if (input)
  {
    const int32_t n = std::clamp(input->numChannels, 0, InputCount());
    ConnectInputChannels(0, n, true);
    ConnectInputChannels(n, InputCount() - n, false);
  }
  if (output)
  {
    const int32_t n = std::clamp(output->numChannels, 0, OutputCount());
    ConnectOutputChannels(0, n, true);
    ConnectOutputChannels(n, OutputCount() - n, false);
  }
  return 1;
}

intptr_t IPluginVST::VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt)
{
  if (index == kVendorParamDisplay && ptr)
  {
    // Display text of a normalised value, without changing the parameter. The value is kept
    // in [0, 1] so that the integer display of a stepped parameter cannot overflow.
    const double normalised = std::isnan(opt) ? 0.0
                                              : std::clamp(static_cast<double>(opt), 0.0, 1.0);
    if (ParamInRange(value))
      GetParam(static_cast<int32_t>(value))
          ->FormatValue(normalised, true, static_cast<char*>(ptr), true);
    return kVendorSpecificHandled;
  }
  if (index == kVendorParamStepped)
  {
    // Whether the parameter moves in steps.
    if (ParamInRange(value) && GetParam(static_cast<int32_t>(value))->kind != IParam::kTypeDouble)
      return kVendorSpecificHandled;
    return 0;
  }
  return 0;
}

intptr_t IPluginVST::CanDo(const char* query)
{
  if (!query)
    return 0;
  WriteTrace("VSTDispatcher", __LINE__, "VSTCanDo(%.64s)", query);
  // Comparing with the terminator included reads no further than the known text.
  auto is = [query](const char* known) {
    return std::strncmp(query, known, std::strlen(known) + 1) == 0;
  };
  if (is("receiveVstTimeInfo"))
    return 1;
  if (DoesMidi() && (is("sendVstEvents") || is("sendVstMidiEvent") || is("receiveVstEvents") ||
                     is("receiveVstMidiEvent")))
    return 1;
  if (is("hasCockosExtensions"))
  {
    hostExtensions |= kHostAskedCockosExtensions;
    return kCockosExtensionAnswer;
  }
  if (is("hasCockosViewAsConfig"))
  {
    hostExtensions |= kHostAskedCockosViewAsConfig;
    return kCockosExtensionAnswer;
  }
  return 0;
}

float IPluginVST::VSTGetParameter(AEffect* effect, int32_t index)
{
  IPluginVST* plug = PluginOf(effect);
  if (!plug)
    return 0.0f;
  std::lock_guard<InstanceLock> lock(plug->Mutex());
  if (!plug->ParamInRange(index))
    return 0.0f;
  return static_cast<float>(plug->GetParam(index)->NormalizedValue());
}

void IPluginVST::VSTSetParameter(AEffect* effect, int32_t index, float value)
{
  IPluginVST* plug = PluginOf(effect);
  if (!plug || std::isnan(value))
    return;
  // Outside [0, 1] the value would land below the parameter's minimum.
  const double normalised = std::clamp(static_cast<double>(value), 0.0, 1.0);
  std::lock_guard<InstanceLock> lock(plug->Mutex());
  if (!plug->ParamInRange(index))
    return;
  // Automation runs on the audio thread: the value, the hook and one hand-over to the knob,
  // nothing that formats, allocates or waits.
  plug->GetParam(index)->SetFromNormalized(normalised);
  plug->ApplyParamChange(index);
  plug->ShowParamOnControls(index, normalised);
}

void IPluginVST::RunProcess(void* inputs, void* outputs, int32_t frames, ProcessPrecision precision)
{
  std::lock_guard<InstanceLock> lock(Mutex());
  // Without the host's pointer arrays there is nothing to bind; a negative count is no block.
  if ((InputCount() > 0 && !inputs) || (OutputCount() > 0 && !outputs) || frames < 0)
    return;
  if (DoesMidi())
    CallHost(audioMasterWantMidi);
  if (precision == ProcessPrecision::Double)
  {
    BindInputBuffers(0, InputCount(), static_cast<double**>(inputs));
    BindOutputBuffers(0, OutputCount(), static_cast<double**>(outputs));
  }
  else
  {
    BindInputBuffers(0, InputCount(), static_cast<float**>(inputs), frames);
    BindOutputBuffers(0, OutputCount(), static_cast<float**>(outputs));
  }
  ProcessHostBuffers(frames, precision);
}

void IPluginVST::VSTProcessAccumulating(AEffect* effect, float** inputs, float** outputs,
                                        int32_t frames)
{
  if (IPluginVST* plug = PluginOf(effect))
    plug->RunProcess(inputs, outputs, frames, ProcessPrecision::FloatAccumulating);
}

void IPluginVST::VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs,
                                     int32_t frames)
{
  if (IPluginVST* plug = PluginOf(effect))
    plug->RunProcess(inputs, outputs, frames, ProcessPrecision::FloatReplacing);
}

void IPluginVST::VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                           int32_t frames)
{
  if (IPluginVST* plug = PluginOf(effect))
    plug->RunProcess(inputs, outputs, frames, ProcessPrecision::Double);
}

void IPluginVST::InitForHost()
{
  if (hostInitDone)
    return;
  hostInitDone = true;
  const int32_t kind = HostId();
  if (std::find(std::begin(kStereoOnlyHosts), std::end(kStereoOnlyHosts), kind) !=
      std::end(kStereoOnlyHosts))
    LimitToStereo();
  inputArrangement.numChannels = InputCount();
  effect.numInputs = InputCount();
  outputArrangement.numChannels = OutputCount();
  effect.numOutputs = OutputCount();
  HandleHostIdentified();
}

void IPluginVST::ConnectGraphics(IGraphics* graphics)
{
  if (!graphics)
    return;
  IPluginBase::ConnectGraphics(graphics);
  std::lock_guard<InstanceLock> lock(Mutex());
  effect.flags |= effFlagsHasEditor;
  editRect.top = 0;
  editRect.left = 0;
  editRect.bottom = ToRectCoordinate(graphics->Height());
  editRect.right = ToRectCoordinate(graphics->Width());
}

void IPluginVST::ResizeEditor(int32_t width, int32_t height)
{
  if (!GetGUI())
    return;
  editRect.top = 0;
  editRect.left = 0;
  editRect.bottom = ToRectCoordinate(height);
  editRect.right = ToRectCoordinate(width);
  HandleEditorResize(width, height);
  RecreateDrawingSurface();
}

void IPluginVST::ChangeLatency(int32_t samples)
{
  effect.initialDelay = samples;
  IPluginBase::ChangeLatency(samples);
}
