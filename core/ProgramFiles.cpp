// VST 2 program and bank files (big-endian fxp/fxb layouts) and the preset text export.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "core/DecimalText.h"
#include "core/IPluginBase.h"
#include "core/Trace.h"
#include "platform/vst2/FourCC.h"

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr size_t kFileNameSize = 28;
constexpr size_t kProgramHeaderSize = 56;  // up to the first value (or the chunk size)
constexpr size_t kProgramChunkStart = 60;
constexpr size_t kBankHeaderSize = 156;
constexpr size_t kBankChunkStart = 160;
// Program and bank files of this core are a few kilobytes; a larger file is not one of them
// and is not read into memory.
constexpr long kMaxFileSize = 64L << 20;

// The codes of the file layouts, compared and written as big-endian words.
constexpr auto kCodeMagic = static_cast<uint32_t>(VstFourCC('C', 'c', 'n', 'K'));
constexpr auto kCodeProgramValues = static_cast<uint32_t>(VstFourCC('F', 'x', 'C', 'k'));
constexpr auto kCodeProgramChunk = static_cast<uint32_t>(VstFourCC('F', 'P', 'C', 'h'));
constexpr auto kCodeBankValues = static_cast<uint32_t>(VstFourCC('F', 'x', 'B', 'k'));
constexpr auto kCodeBankChunk = static_cast<uint32_t>(VstFourCC('F', 'B', 'C', 'h'));

void PutBE32(Bytes& out, uint32_t v)
{
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutBEFloat(Bytes& out, float f)
{
  uint32_t v = 0;
  std::memcpy(&v, &f, sizeof v);
  PutBE32(out, v);
}

// Names are written zero-filled into their 28 bytes; longer names are cut to 27 characters so
// that the field always keeps a terminator.
void PutName(Bytes& out, const char* name)
{
  char field[kFileNameSize] = {};
  std::snprintf(field, sizeof field, "%s", name ? name : "");
  out.insert(out.end(), field, field + kFileNameSize);
}

// Callers check the size first.
uint32_t GetBE32(const Bytes& in, size_t offset)
{
  return (uint32_t{in[offset]} << 24) | (uint32_t{in[offset + 1]} << 16) |
         (uint32_t{in[offset + 2]} << 8) | uint32_t{in[offset + 3]};
}

float GetBEFloat(const Bytes& in, size_t offset)
{
  const uint32_t v = GetBE32(in, offset);
  float f = 0.0f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// A file's name field: up to its first zero byte, at most 28 characters.
std::string GetName(const Bytes& in, size_t offset)
{
  const char* p = reinterpret_cast<const char*>(in.data() + offset);
  const void* zero = std::memchr(p, 0, kFileNameSize);
  return std::string(p, zero ? static_cast<const char*>(zero) - p : kFileNameSize);
}

// Whole file, or false when it cannot be opened, read or is implausibly large.
bool ReadWholeFile(const std::string& path, Bytes* out)
{
  if (path.empty())
    return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok)
  {
    out->resize(static_cast<size_t>(size));
    ok = size == 0 || std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const std::string& path, const Bytes& bytes)
{
  if (path.empty())
    return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const bool written = bytes.empty() ||
                       std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return (std::fclose(f) == 0) && written;
}

bool WriteTextFile(const char* path, const std::string& text)
{
  if (!path || !path[0])
    return false;
  FILE* f = std::fopen(path, "w");
  if (!f)
    return false;
  const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return (std::fclose(f) == 0) && written;
}

// The chunk inside an "FPCh" or "FBCh" file, from `start` to the end of the file; its version
// header, when present, is stepped over. -1 when the data is too short.
int32_t ChunkFromFile(IPluginBase& plug, const Bytes& file, size_t start, StateChunk* chunk)
{
  if (file.size() < start || file.size() - start > static_cast<size_t>(INT32_MAX))
    return -1;
  chunk->Clear();
  chunk->PutBytes(file.data() + start, static_cast<int32_t>(file.size() - start));
  int32_t position = 0;
  int32_t code = 0;
  if (chunk->GetInt32(0, &code) >= 0 && code == IPluginBase::kStateHeaderCode)
    plug.ReadStateHeader(chunk, &position);
  return position;
}

// The normalised values of a program record, or false when one is not a number.
bool ReadNormalisedValues(const Bytes& file, size_t offset, int32_t count,
                          std::vector<double>* values)
{
  values->clear();
  for (int32_t i = 0; i < count; ++i)
  {
    const float f = GetBEFloat(file, offset + 4 * static_cast<size_t>(i));
    if (!std::isfinite(f))
      return false;
    values->push_back(std::clamp(static_cast<double>(f), 0.0, 1.0));
  }
  return true;
}

// One value per parameter taken from a slot's parameter state (the counts first, then the
// values of each group); 0.0 where the state holds none.
std::vector<double> SlotValues(IPluginBase& plug, const StateChunk& state)
{
  const int32_t count = plug.ParamCount();
  const int32_t extra = plug.ExtraParamCount();
  std::vector<double> values(static_cast<size_t>(count + extra), 0.0);
  int32_t storedCount = 0;
  int32_t storedExtra = 0;
  int32_t position = state.GetInt32(0, &storedCount);
  position = state.GetInt32(position, &storedExtra);
  if (position < 0 || storedCount < 0 || storedExtra < 0)
    return values;
  for (int32_t i = 0; i < std::min(count, storedCount); ++i)
    state.GetDouble(position + 8 * i, &values[static_cast<size_t>(i)]);
  const int64_t extraStart = position + 8 * static_cast<int64_t>(storedCount);
  for (int32_t j = 0; j < std::min(extra, storedExtra) && extraStart + 8 * j <= INT32_MAX; ++j)
    state.GetDouble(static_cast<int32_t>(extraStart + 8 * j),
                    &values[static_cast<size_t>(count + j)]);
  return values;
}

// "CcnK", byte size, the given code, format version, fxID, fxVersion.
void PutFileHeader(Bytes& out, uint32_t byteSize, uint32_t code, uint32_t formatVersion,
                   IPluginBase& plug)
{
  PutBE32(out, kCodeMagic);
  PutBE32(out, byteSize);
  PutBE32(out, code);
  PutBE32(out, formatVersion);
  PutBE32(out, static_cast<uint32_t>(plug.UniqueId()));
  PutBE32(out, static_cast<uint32_t>(plug.EffectVersion(true)));
}

// The 56 bytes before a program's values or chunk size: file header (format version 1), the
// parameter count and the name.
void PutProgramHeader(Bytes& out, uint32_t byteSize, uint32_t code, IPluginBase& plug,
                      const char* name)
{
  PutFileHeader(out, byteSize, code, 1, plug);
  PutBE32(out, static_cast<uint32_t>(plug.TotalParamCount()));
  PutName(out, name);
}

// The 156 bytes before a bank's chunk size or first program record: file header (format
// version 2), slot count, current slot and zeros.
void PutBankHeader(Bytes& out, uint32_t byteSize, uint32_t code, IPluginBase& plug)
{
  PutFileHeader(out, byteSize, code, 2, plug);
  PutBE32(out, static_cast<uint32_t>(plug.PresetSlotCount()));
  PutBE32(out, static_cast<uint32_t>(plug.CurrentPreset()));
  out.resize(kBankHeaderSize, 0);
}

// The chunk size, then the chunk.
void PutSizedChunk(Bytes& out, const StateChunk& chunk)
{
  PutBE32(out, static_cast<uint32_t>(chunk.Size()));
  if (chunk.Size() > 0)
    out.insert(out.end(), chunk.Data(), chunk.Data() + chunk.Size());
}

std::string BlobLine(const char* name, const StateChunk& state)
{
  std::string line = "MakePresetFromBlob(\"";
  line += name;
  line += "\", \"";
  line += Base64Encode(state.Data(), state.Size());
  line += "\", ";
  line += std::to_string(state.Size());
  line += ");\n";
  return line;
}

}  // namespace

bool IPluginBase::SaveProgramFile(const std::string& path)
{
  if (path.empty())
    return false;
  Bytes file;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    const char* name = PresetName(mCurrentPreset);
    if (mStateChunks)
    {
      StateChunk chunk;
      WriteStateHeader(&chunk);
      WriteState(&chunk);
      PutProgramHeader(file, static_cast<uint32_t>(chunk.Size()) + kProgramChunkStart,
                       kCodeProgramChunk, *this, name);
      PutSizedChunk(file, chunk);
    }
    else
    {
      PutProgramHeader(file, 0, kCodeProgramValues, *this, name);
      for (const auto& param : mParams)
        PutBEFloat(file, static_cast<float>(param->NormalizedValue()));
    }
  }
  return WriteWholeFile(path, file);
}

bool IPluginBase::SaveBankFile(const std::string& path)
{
  if (path.empty())
    return false;
  Bytes file;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    if (mStateChunks)
    {
      StateChunk chunk;
      WriteStateHeader(&chunk);
      SerializePresets(&chunk);
      PutBankHeader(file, static_cast<uint32_t>(chunk.Size()) + kBankChunkStart, kCodeBankChunk,
                    *this);
      PutSizedChunk(file, chunk);
    }
    else
    {
      PutBankHeader(file, 0, kCodeBankValues, *this);
      for (const auto& slot : mPresets)
      {
        PutProgramHeader(file, 0, kCodeProgramValues, *this, slot->name);
        const std::vector<double> values = SlotValues(*this, slot->state);
        for (size_t i = 0; i < values.size(); ++i)
          PutBEFloat(file, static_cast<float>(
                               std::clamp(mParams[i]->NormalizeValue(values[i]), 0.0, 1.0)));
      }
    }
  }
  return WriteWholeFile(path, file);
}

bool IPluginBase::LoadProgramFile(const std::string& path)
{
  Bytes file;
  if (!ReadWholeFile(path, &file))
    return false;
  // Every field the reader compares or takes must be there: the 56-byte header at least.
  if (file.size() < kProgramHeaderSize || GetBE32(file, 0) != kCodeMagic ||
      GetBE32(file, 12) != 1 || static_cast<int32_t>(GetBE32(file, 16)) != mUniqueId)
    return false;
  const std::string name = GetName(file, 28);
  const uint32_t code = GetBE32(file, 8);

  std::lock_guard<InstanceLock> lock(mMutex);
  if (code == kCodeProgramChunk && mStateChunks)
  {
    StateChunk chunk;
    const int32_t position = ChunkFromFile(*this, file, kProgramChunkStart, &chunk);
    if (position < 0)
      return false;
    // A damaged chunk must not leave the parameters half-read: keep the live state to put back.
    StateChunk before;
    WriteState(&before);
    if (ReadState(&chunk, position) < 0)
    {
      ReadState(&before, 0);
      return false;
    }
  }
  else if (code == kCodeProgramValues)
  {
    const int32_t count = TotalParamCount();
    std::vector<double> values;
    if (file.size() < kProgramHeaderSize + 4 * static_cast<size_t>(count) ||
        !ReadNormalisedValues(file, kProgramHeaderSize, count, &values))
      return false;
    for (int32_t i = 0; i < count; ++i)
      mParams[static_cast<size_t>(i)]->SetFromNormalized(values[static_cast<size_t>(i)]);
  }
  else
  {
    return false;
  }

  ModifyCurrentPreset(name.c_str());
  // Without a current slot to load, the hooks still have to see the new values.
  if (!LoadPreset(mCurrentPreset))
    ApplyAllParamChanges();
  RequestHostDisplayUpdate();
  return true;
}

bool IPluginBase::LoadBankFile(const std::string& path)
{
  Bytes file;
  if (!ReadWholeFile(path, &file))
    return false;
  if (file.size() < kBankHeaderSize || GetBE32(file, 0) != kCodeMagic ||
      static_cast<int32_t>(GetBE32(file, 16)) != mUniqueId)
    return false;
  const uint32_t code = GetBE32(file, 8);

  std::lock_guard<InstanceLock> lock(mMutex);
  if (code == kCodeBankChunk && mStateChunks)
  {
    StateChunk chunk;
    const int32_t position = ChunkFromFile(*this, file, kBankChunkStart, &chunk);
    if (position < 0)
      return false;
    // Even a bank that breaks off has filled the slots before the break and reloaded the
    // current one: the host must show what the plug-in now holds.
    const bool complete = UnserializePresets(&chunk, position) >= 0;
    RequestHostDisplayUpdate();
    return complete;
  }
  if (code != kCodeBankValues)
    return false;

  const int32_t storedSlots = static_cast<int32_t>(GetBE32(file, 24));
  const int32_t storedCurrent = static_cast<int32_t>(GetBE32(file, 28));
  if (storedSlots < 0)
    return false;
  const int32_t count = TotalParamCount();
  const size_t recordSize = kProgramHeaderSize + 4 * static_cast<size_t>(count);
  // Records beyond the slots have nowhere to go; they are not read.
  const int32_t programs = std::min(storedSlots, PresetSlotCount());
  std::vector<double> values;
  for (int32_t k = 0; k < programs; ++k)
  {
    const size_t offset = kBankHeaderSize + static_cast<size_t>(k) * recordSize;
    if (file.size() < offset + recordSize || GetBE32(file, offset) != kCodeMagic ||
        GetBE32(file, offset + 8) != kCodeProgramValues || GetBE32(file, offset + 12) != 1 ||
        static_cast<int32_t>(GetBE32(file, offset + 24)) != count ||
        !ReadNormalisedValues(file, offset + kProgramHeaderSize, count, &values))
    {
      // The programs before this record stay loaded, the last of them current.
      if (k > 0)
        RequestHostDisplayUpdate();
      return false;
    }
    const std::string name = GetName(file, offset + 28);
    LoadPreset(k);
    for (int32_t i = 0; i < count; ++i)
      mParams[static_cast<size_t>(i)]->SetFromNormalized(values[static_cast<size_t>(i)]);
    // Captured into slot k itself, even if loading it failed and another slot is current.
    mPresets[static_cast<size_t>(k)]->initialised = true;
    RecapturePreset(k, name.c_str());
  }
  // A stored index outside the slots keeps the last program loaded, hooks included.
  if (!LoadPreset(storedCurrent) && !LoadPreset(mCurrentPreset))
    ApplyAllParamChanges();
  RequestHostDisplayUpdate();
  return true;
}

bool IPluginBase::ExportPresetAsSource(const char* path, const char** parameterNames)
{
  std::string text;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    char line[64];
    std::snprintf(line, sizeof line, "  MakePresetFromNamedParams(\"name\", %d", TotalParamCount());
    text += line;
    for (size_t i = 0; i < mParams.size(); ++i)
    {
      const IParam& param = *mParams[i];
      const double v = param.value.Get();
      char valueText[400];  // the widest double in full
      switch (param.kind)
      {
      case IParam::kTypeInt:
      case IParam::kTypeEnum:
        // Cut toward zero; the range check keeps the conversion defined.
        std::snprintf(valueText, sizeof valueText, "%d",
                      std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : 0);
        break;
      case IParam::kTypeBool:
        std::snprintf(valueText, sizeof valueText, "%s", v >= 0.5 ? "true" : "false");
        break;
      default: FormatDecimal(valueText, sizeof valueText, v, 6); break;
      }
      const char* name = parameterNames && parameterNames[i] ? parameterNames[i]
                                                             : param.ParamName();
      text += ",\n    ";
      text += name;
      text += ", ";
      text += valueText;
    }
    text += ");\n";
  }
  return WriteTextFile(path, text);
}

bool IPluginBase::ExportPresetAsBlob(const char* path)
{
  std::string text;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    const PresetSlot* slot = GetPresetSlot(mCurrentPreset);
    if (!slot)
      return false;
    text = BlobLine("name", slot->state);
  }
  return WriteTextFile(path, text);
}

bool IPluginBase::ExportBankAsBlob(const char* path)
{
  std::string text;
  {
    std::lock_guard<InstanceLock> lock(mMutex);
    for (const auto& slot : mPresets)
      text += BlobLine(slot->name, slot->state);
  }
  return WriteTextFile(path, text);
}
