// Preset slots: filling, loading, naming and capturing them, and the preset bank.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Base64.h"
#include "core/IPluginBase.h"
#include "core/Trace.h"
#include "platform/graphics/IGraphics.h"

namespace
{

constexpr const char* kUserPresetName = "user preset";
// Values never given to MakePresetFromNamedParams take the parameter's current value.
constexpr double kNotGiven = 9.999e-8;
// A blob is a stored state of a few hundred bytes; refuse sizes that could only exhaust memory.
constexpr int32_t kMaxBlobBytes = 16 << 20;

PresetSlot* FirstEmptyPreset(const std::vector<std::unique_ptr<PresetSlot>>& slots)
{
  for (const auto& slot : slots)
  {
    if (!slot->initialised)
      return slot.get();
  }
  return nullptr;
}

// Names longer than the field are cut; the field always stays terminated. The slot's own
// name given back (as PresetName hands it out) stays as it is: the copy would overlap itself.
void SetSlotName(PresetSlot* slot, const char* name)
{
  if (name == slot->name)
    return;
  std::snprintf(slot->name, sizeof slot->name, "%s", name ? name : "");
}

// The first uninitialised slot, now initialised under the name with an empty state; null
// when every slot is taken.
PresetSlot* ClaimEmptyPreset(const std::vector<std::unique_ptr<PresetSlot>>& slots,
                             const char* name)
{
  PresetSlot* slot = FirstEmptyPreset(slots);
  if (!slot)
    return nullptr;
  slot->initialised = true;
  SetSlotName(slot, name);
  slot->state.Clear();
  return slot;
}

bool TakesIntArgument(const IParam& param)
{
  return param.kind == IParam::kTypeBool || param.kind == IParam::kTypeInt ||
         param.kind == IParam::kTypeEnum;
}

// The next variadic value for a parameter: an int for the bool, int and enum kinds, a double
// for the others.
double NextValueArgument(const IParam& param, va_list& args)
{
  if (TakesIntArgument(param))
    return static_cast<double>(va_arg(args, int));
  return va_arg(args, double);
}

}  // namespace

// Every state the core captures into a slot is a whole parameter state (counts first), so
// the slot loads back through ReadState; the initialising paths start from an empty state.

void IPluginBase::FillAllEmptyPresets() { FillEmptyPresets("Empty", PresetSlotCount()); }

void IPluginBase::FillEmptyPresets(const char* name, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
  {
    PresetSlot* slot = ClaimEmptyPreset(mPresets, name && name[0] ? name : "Empty");
    if (!slot)
      return;
    WriteState(&slot->state);
  }
}

void IPluginBase::RemoveEmptyPresets()
{
  mPresets.erase(
      std::remove_if(mPresets.begin(), mPresets.end(),
                     [](const std::unique_ptr<PresetSlot>& slot) { return !slot->initialised; }),
      mPresets.end());
}

void IPluginBase::MakePresetFromValues(const char* name, ...)
{
  PresetSlot* slot = ClaimEmptyPreset(mPresets, name);
  if (!slot)
    return;
  slot->state.PutInt32(mParamCount);
  slot->state.PutInt32(mExtraParamCount);
  va_list args;
  va_start(args, name);
  for (const auto& param : mParams)
    slot->state.PutDouble(NextValueArgument(*param, args));
  va_end(args);
}

void IPluginBase::MakePresetFromNamedParams(const char* name, int32_t pairCount, ...)
{
  PresetSlot* slot = ClaimEmptyPreset(mPresets, name);
  if (!slot)
    return;

  std::vector<double> values(mParams.size(), kNotGiven);
  va_list args;
  va_start(args, pairCount);
  for (int32_t i = 0; i < pairCount; ++i)
  {
    const int index = va_arg(args, int);
    const IParam* param = GetParam(index);
    if (!param)
    {
      // Callers pass existing indices only; without the kind the value is read as a double.
      (void)va_arg(args, double);
      continue;
    }
    values[static_cast<size_t>(index)] = NextValueArgument(*param, args);
  }
  va_end(args);

  slot->state.PutInt32(mParamCount);
  slot->state.PutInt32(mExtraParamCount);
  for (size_t i = 0; i < values.size(); ++i)
    slot->state.PutDouble(values[i] == kNotGiven ? mParams[i]->value.Get() : values[i]);
}

void IPluginBase::MakePresetFromState(const char* name, const StateChunk& state)
{
  // The source may be the state of the very slot that claiming empties.
  const StateChunk source = state;
  if (PresetSlot* slot = ClaimEmptyPreset(mPresets, name))
    slot->state.PutChunk(source);
}

void IPluginBase::MakePresetFromBlob(const char* name, const char* base64Text, int32_t byteCount)
{
  if (byteCount < 0 || byteCount > kMaxBlobBytes)
    return;
  std::vector<uint8_t> bytes(static_cast<size_t>(byteCount), 0);
  Base64Decode(base64Text, bytes.data(), byteCount);
  if (PresetSlot* slot = ClaimEmptyPreset(mPresets, name))
    slot->state.PutBytes(bytes.data(), byteCount);
}

void IPluginBase::NextUserPresetName(char* out, size_t capacity)
{
  if (!out || capacity == 0)
    return;
  int32_t n = 1;
  for (const auto& slot : mPresets)
  {
    if (std::strstr(slot->name, kUserPresetName))
      ++n;
  }
  std::snprintf(out, capacity, "%s %d", kUserPresetName, n);
}

bool IPluginBase::LoadPreset(int32_t index)
{
  PresetSlot* slot = GetPresetSlot(index);
  if (!slot)
    return false;
  if (slot->initialised)
  {
    if (ReadState(&slot->state, 0) < 1)
      return false;
  }
  else
  {
    slot->initialised = true;
    char name[PresetSlot::kNameSize];
    NextUserPresetName(name, sizeof name);
    SetSlotName(slot, name);
    slot->state.Clear();
    if (!WriteState(&slot->state))
      return false;
  }
  mCurrentPreset = index;
  HandlePresetsChanged();
  RefreshParamControls();
  return true;
}

bool IPluginBase::LoadPresetByName(const char* name)
{
  if (!name || !name[0])
    return false;
  for (size_t i = 0; i < mPresets.size(); ++i)
  {
    if (std::strcmp(mPresets[i]->name, name) == 0)
      return LoadPreset(static_cast<int32_t>(i));
  }
  return false;
}

const char* IPluginBase::PresetName(int32_t index)
{
  const PresetSlot* slot = GetPresetSlot(index);
  return slot ? slot->name : "";
}

void IPluginBase::ModifyCurrentPreset(const char* name) { RecapturePreset(mCurrentPreset, name); }

void IPluginBase::RecapturePreset(int32_t index, const char* name)
{
  PresetSlot* slot = GetPresetSlot(index);
  if (!slot)
    return;
  slot->state.Clear();
  WriteTrace("ModifyCurrentPreset", __LINE__, "%d %s", index, slot->name);
  WriteState(&slot->state);
  if (name && name[0])
    SetSlotName(slot, name);
}

void IPluginBase::RefreshParamControls()
{
  if (!mGraphics)
    return;
  for (size_t i = 0; i < mParams.size(); ++i)
    mGraphics->PushParameterToControls(static_cast<int>(i), mParams[i]->value.Get(), false);
}

bool IPluginBase::SerializePresets(StateChunk* chunk)
{
  for (size_t i = 0; i < mPresets.size(); ++i)
  {
    const PresetSlot& slot = *mPresets[i];
    chunk->PutString(slot.name);
    WriteTrace("SerializePresets", __LINE__, "%d %s", static_cast<int>(i), slot.name);
    chunk->PutByte(slot.initialised ? 1 : 0);
    if (slot.initialised)
      chunk->PutChunk(slot.state);
  }
  return true;
}

int32_t IPluginBase::UnserializePresets(const StateChunk* chunk, int32_t position)
{
  if (!chunk)
    position = -1;
  for (size_t i = 0; position >= 0 && i < mPresets.size(); ++i)
  {
    PresetSlot* slot = mPresets[i].get();
    // A slot that cannot be read completely is left as it was.
    char oldName[PresetSlot::kNameSize];
    std::memcpy(oldName, slot->name, sizeof oldName);
    const bool oldFlag = slot->initialised;

    std::string name;
    position = chunk->GetString(position, &name);
    if (position < 0)
      break;
    SetSlotName(slot, name.c_str());
    WriteTrace("UnserializePresets", __LINE__, "%d %s", static_cast<int>(i), slot->name);

    uint8_t flag = 0;
    position = chunk->GetByte(position, &flag);
    if (position >= 0)
    {
      slot->initialised = flag != 0;
      if (slot->initialised)
      {
        // The stored state travels through the live parameters into the slot.
        position = ReadState(chunk, position);
        if (position > 0)
        {
          slot->state.Clear();
          WriteState(&slot->state);
        }
      }
    }
    if (position < 0)
    {
      std::memcpy(slot->name, oldName, sizeof slot->name);
      slot->initialised = oldFlag;
    }
  }
  LoadPreset(mCurrentPreset);
  return position;
}
