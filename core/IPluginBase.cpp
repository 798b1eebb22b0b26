#include "core/IPluginBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/HostIdentification.h"
#include "core/Trace.h"
#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IGraphics.h"

namespace
{

void CopyName(char* out, size_t capacity, const char* text)
{
  std::snprintf(out, capacity, "%s", text ? text : "");
}

// A control's position as the parameter takes it and the host is told it: within 0..1 (a
// control may compute one beyond its parameter's range). A NaN is no position at all.
bool LimitPosition(double* normalised)
{
  if (std::isnan(*normalised))
    return false;
  *normalised = std::clamp(*normalised, 0.0, 1.0);
  return true;
}

}  // namespace

IPluginBase::IPluginBase(int32_t parameterCount, int32_t extraParameterCount,
                         const char* channelConfigurations, int32_t presetCount,
                         const char* effectName, const char* productName, const char* makerName,
                         int32_t version, int32_t uniqueId, int32_t makerId, int32_t latency,
                         bool midi, bool stateChunks, bool instrument, int32_t apiKind)
    : mUniqueId(uniqueId),
      mMakerId(makerId),
      mVersion(version),
      mApiKind(apiKind),
      mHostKind(kHostNotIdentified),
      mStateChunks(stateChunks),
      mInstrument(instrument),
      mMidi(midi),
      mLatency(latency),
      mParamCount(parameterCount > 0 ? parameterCount : 0),
      mExtraParamCount(extraParameterCount > 0 ? extraParameterCount : 0)
{
  WriteTrace("IPluginBase", __LINE__, "%s:%s", effectName ? effectName : "", FormatTimestamp());

  const int32_t total = mParamCount + mExtraParamCount;
  mParams.reserve(static_cast<size_t>(total));
  for (int32_t i = 0; i < total; ++i)
    mParams.push_back(std::make_unique<IParam>());

  for (int32_t i = 0; i < presetCount; ++i)
    mPresets.push_back(std::make_unique<PresetSlot>());

  CopyName(mEffectName, sizeof mEffectName, effectName);
  CopyName(mProductName, sizeof mProductName, productName);
  CopyName(mMakerName, sizeof mMakerName, makerName);

  ParseChannelConfigurations(channelConfigurations);
}

IPluginBase::~IPluginBase()
{
  // Controls may reach the parameters and the drawing context while they are destroyed: the
  // graphics go first, the other members after them in their own order.
  mGraphics.reset();
}

// ---- Default virtual operations ----

void IPluginBase::ResetProcessing() { std::lock_guard<InstanceLock> lock(mMutex); }

void IPluginBase::ApplyParamChange(int32_t) { std::lock_guard<InstanceLock> lock(mMutex); }

void IPluginBase::HandleEditorOpen() {}
void IPluginBase::HandleEditorClose() {}
void IPluginBase::SpareHookA() {}

void IPluginBase::HandleActivation(bool) { std::lock_guard<InstanceLock> lock(mMutex); }

void IPluginBase::HandleMidiMessage(MidiMessage* message) { SendMidiToHost(message); }

void IPluginBase::HandleSysEx(SysExMessage*) {}

bool IPluginBase::NameForMidiNote(int32_t, char* name)
{
  if (name)
    name[0] = '\0';
  return false;
}

bool IPluginBase::WriteState(StateChunk* chunk) { return SerializeParams(chunk); }

int32_t IPluginBase::ReadState(const StateChunk* chunk, int32_t position)
{
  return UnserializeParams(chunk, position);
}

void IPluginBase::HandleEditorResize(int32_t, int32_t) {}
void IPluginBase::HandleGuiScaleChange(int32_t, double, double) {}

bool IPluginBase::SpareQueryB() { return false; }

void IPluginBase::HandleHostIdentified() {}
void IPluginBase::SpareHookC() {}

void IPluginBase::SetParameterFromGUI(int index, double normalised)
{
  WriteTrace("SetParameterFromGUI", __LINE__, "%d:%f", index, normalised);
  IParam* param = GetParam(index);
  if (!param || !LimitPosition(&normalised))
    return;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    param->SetFromNormalized(normalised);
    ApplyParamChange(index);
    ShowParamOnControls(index, normalised);
  }
  // The host hears of the edit once the lock is released: its callback may take milliseconds
  // or call back into the plug-in, and no block waits for it. It gets the position as the
  // control gave it (limited to 0..1), not one recomputed after rounding to the step.
  ReportParamChange(index, normalised);
}

void IPluginBase::SetParametersFromGUI(const int32_t* indices, const double* normalised,
                                       int32_t count)
{
  WriteTrace("SetParametersFromGUI", __LINE__, "%d", count);
  if (!indices || !normalised)
    return;
  const auto position = [&](int32_t i, double* limited) {
    *limited = normalised[i];
    return GetParam(indices[i]) && LimitPosition(limited);
  };
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    for (int32_t i = 0; i < count; ++i)
    {
      double p;
      if (!position(i, &p))
        continue;
      GetParam(indices[i])->SetFromNormalized(p);
      ApplyParamChange(indices[i]);
      ShowParamOnControls(indices[i], p);
    }
  }
  for (int32_t i = 0; i < count; ++i)
  {
    double p;
    if (position(i, &p))
      ReportParamChange(indices[i], p);
  }
}

double IPluginBase::NormalizeParamValue(int index, double value)
{
  const IParam* param = GetParam(index);
  return param ? param->NormalizeValue(value) : value;
}

bool IPluginBase::HostRendersOffline() { return false; }

int32_t IPluginBase::HostId() { return mHostKind; }

int32_t IPluginBase::PluginApi() { return mApiKind; }

void IPluginBase::InitForHost() {}

void IPluginBase::ConnectGraphics(IGraphics* graphics)
{
  if (!graphics)
    return;
  std::lock_guard<InstanceLock> lock(mMutex);
  for (int32_t i = 0; i < TotalParamCount(); ++i)
    graphics->PushParameterToControls(i, mParams[static_cast<size_t>(i)]->NormalizedValue(), true);
  // Attached on the editor's thread before anyone else reaches the graphics: the controls
  // show the values at once.
  graphics->ShowPushedValues();
  if (mGraphics.get() != graphics)
    mGraphics.reset(graphics);
  // The drawing bitmap is made when the editor opens (IGraphics::PrepareDrawing), and the
  // context's surface over it then. A second attachment finds a surface over a bitmap that
  // the old graphics' destruction has just freed; create_surface releases it first.
  if (mDrawingContext)
    mDrawingContext->create_surface(graphics);
}

bool IPluginBase::SendSysExToHost(SysExMessage*) { return false; }

void IPluginBase::SpareHookD() {}
void IPluginBase::HandlePresetsChanged() {}

// ---- Parameters, host, versions ----

void IPluginBase::ApplyAllParamChanges()
{
  for (int32_t i = 0; i < TotalParamCount(); ++i)
    ApplyParamChange(i);
}

void IPluginBase::ReportAllParamsToHost()
{
  // No lock: each value is read whole, and the host is never called with the lock held.
  // Extra parameters are not the host's: an index past its list would reach it otherwise.
  for (int32_t i = 0; i < mParamCount; ++i)
    ReportParamChange(i, mParams[static_cast<size_t>(i)]->NormalizedValue());
}

void IPluginBase::ShowParamOnControls(int32_t index, double normalised)
{
  if (mGraphics)
    mGraphics->PushParameterToControls(index, normalised, true);
}

void IPluginBase::SetHost(const char* productString, int32_t version)
{
  mHostKind = IdentifyHost(productString);
  mHostVersion = version;
  char versionText[kVersionTextSize];
  FormatVersionText(version, versionText, sizeof versionText);
  WriteTrace("SetHost", __LINE__, "host_%sknown:%s:%s", mHostKind != kHostUnknown ? "" : "un",
             productString ? productString : "", versionText);
}

int32_t IPluginBase::HostVersion(bool decimal)
{
  HostId();
  return decimal ? DecimalVersion(mHostVersion) : mHostVersion;
}

void IPluginBase::HostVersionText(char* out, size_t capacity)
{
  HostId();
  FormatVersionText(mHostVersion, out, capacity);
}

int32_t IPluginBase::EffectVersion(bool decimal) const
{
  return decimal ? DecimalVersion(mVersion) : mVersion;
}

void IPluginBase::EffectVersionText(char* out, size_t capacity) const
{
  FormatVersionText(mVersion, out, capacity);
}

double IPluginBase::SamplesPerBeat()
{
  const double tempo = TransportTempo();
  return tempo > 0.0 ? mSampleRate * 60.0 / tempo : 0.0;
}

const char* IPluginBase::ApiName()
{
  static const char* const kNames[] = {"VST2", "VST3", "AU", "RTAS", "AAX", "Standalone"};
  const int32_t api = PluginApi();
  return (api >= 0 && api < 6) ? kNames[api] : "";
}

void IPluginBase::RecreateDrawingSurface()
{
  if (!mGraphics || !mDrawingContext)
    return;
  if (!mDrawingContext->has_surface())
    return;
  mDrawingContext->create_surface(mGraphics.get());
}

void IPluginBase::ApplySavedGuiScale()
{
  // Only the GUI-resize extension keeps a saved scale, and it is never created.
}

bool IPluginBase::SendMidiListToHost(MidiMessage* messages, int32_t count)
{
  bool all = true;
  for (int32_t i = 0; messages && i < count; ++i)
    all = SendMidiToHost(&messages[i]) && all;
  return all;
}

// ---- Accessors ----

IParam* IPluginBase::GetParam(int32_t index) const
{
  if (index < 0 || index >= TotalParamCount())
    return nullptr;
  return mParams[static_cast<size_t>(index)].get();
}

PresetSlot* IPluginBase::GetPresetSlot(int32_t index) const
{
  if (index < 0 || index >= PresetSlotCount())
    return nullptr;
  return mPresets[static_cast<size_t>(index)].get();
}

void IPluginBase::SetDrawingContext(vcairo_context* context)
{
  if (mDrawingContext.get() != context)
    mDrawingContext.reset(context);
}

const IOConfig* IPluginBase::GetIOConfig(int32_t index) const
{
  if (index < 0 || index >= IOConfigCount())
    return nullptr;
  return &mIOConfigs[static_cast<size_t>(index)];
}

InputChannel* IPluginBase::GetInput(int32_t index)
{
  if (index < 0 || index >= InputCount())
    return nullptr;
  return &mInputs[static_cast<size_t>(index)];
}

OutputChannel* IPluginBase::GetOutput(int32_t index)
{
  if (index < 0 || index >= OutputCount())
    return nullptr;
  return &mOutputs[static_cast<size_t>(index)];
}
